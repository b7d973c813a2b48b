// The options dialog's controls: one row per frame and per option button, with captions
// and places in twips. The button's index is the index of its flag.
#pragma once

#include <array>

#include "options/choices.h"
#include "options/module1.h"

namespace namvoro {

struct Place {
  double left, top, width, height;
};

struct FrameSpec {
  const char* caption;
  Place place;  // relative to the dialog's client area
};

struct OptSpec {
  const char* caption;
  int frame;    // index of the frame that holds the button
  Place place;  // relative to its frame
};

inline constexpr int kFrameCount = 6;

inline constexpr std::array<FrameSpec, kFrameCount> kFrames{{
    {"Sortierung", {60, 1260, 2295, 1095}},
    {"Aufbau", {2460, 60, 2295, 1095}},
    {"Auswahl", {60, 2460, 2295, 1455}},
    {"Schreibweise", {2460, 2460, 2295, 1455}},
    {"Fensterposition", {60, 60, 2295, 1095}},
    {"Bearbeitung", {2460, 1260, 2295, 1095}},
}};

inline constexpr std::array<OptSpec, kFlagCount> kOpts{{
    {"&Keine", 0, {180, 300, 1635, 195}},
    {"&Alphabetisch", 0, {180, 660, 1635, 195}},
    {"Mit komplettem &Pfad", 1, {180, 660, 1935, 255}},
    {"&Ohne Pfad", 1, {180, 300, 1635, 195}},
    {"&Verzeichnisnamen", 2, {180, 660, 1635, 195}},
    {"&Dateinamen", 2, {180, 300, 1815, 195}},
    {"Datei &und Verz.-Namen", 2, {180, 1020, 1995, 195}},
    {"&Belassen", 3, {120, 300, 1935, 255}},
    {"&Groß", 3, {120, 660, 1935, 255}},
    {"K&lein", 3, {120, 1020, 1935, 255}},
    {"&Immer oben", 4, {180, 660, 1635, 195}},
    {"&Normal", 4, {180, 300, 1635, 195}},
    {"Verzeichnisse aufl&ösen", 5, {180, 660, 1935, 195}},
    {"Verz.-Namen &übergeben", 5, {180, 300, 2055, 195}},
}};

// Keyboard order: down the left column, then down the right one.
inline constexpr std::array<int, kFlagCount> kOptTabOrder{11, 10, 0,  1,  5, 4, 6,
                                                          3,  2,  13, 12, 7, 8, 9};

// The choices below the six frames, in a frame of their own across the dialog's width.
// The dialog's height grows by that frame.
inline constexpr double kOptionFormWidth = 4845;
inline constexpr double kOptionFormHeight = 6255;
inline constexpr FrameSpec kChoiceFrame{"Erweitert", {60, 4020, 4695, 2175}};

struct ChoiceSpec {
  const char* caption;
  Place place;  // relative to the choice frame
};

// Index kLinuxLineEnd is the button for LF; kWindowsLineEnd beside it is the one for CR LF.
inline constexpr std::array<ChoiceSpec, kChoiceCount> kChoiceButtons{{
    {"Zahlen na&türlich sortieren", {180, 300, 2295, 255}},
    {"Linu&x (LF)", {3000, 1740, 1575, 255}},
    {"Pfade &relativ zum abgelegten Ordner", {180, 1020, 4395, 255}},
    {"Versteckte Dateien &einbeziehen", {180, 660, 4395, 255}},
    {"O&hne Dateiendung", {2580, 300, 1995, 255}},
    {"Für die &Shell quotieren", {180, 1380, 4395, 255}},
}};
inline constexpr ChoiceSpec kWindowsLineEnd{"&Windows (CR LF)", {1260, 1740, 1695, 255}};
inline constexpr ChoiceSpec kLineEndLabel{"Zeilenende:", {180, 1740, 1035, 255}};

// Keyboard order of the choices, after the option buttons: row by row.
inline constexpr std::array<int, kChoiceCount> kChoiceTabOrder{
    kNaturalOrder, kWithoutExtension, kHiddenNames, kRelativePaths, kShellQuoting, kLinuxLineEnd};

}  // namespace namvoro
