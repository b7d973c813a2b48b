// The options dialog's controls: one row per frame and per option button, with captions
// and places in twips. The button's index is the index of its flag.
#pragma once

#include <array>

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
    {"&Alphabethisch", 0, {180, 660, 1635, 195}},
    {"Mit komplettem &Pfad", 1, {180, 660, 1935, 255}},
    {"&Ohne Pfad", 1, {180, 300, 1635, 195}},
    {"&Verzeichnisnamen", 2, {180, 660, 1635, 195}},
    {"&Dateinamen", 2, {180, 300, 1815, 195}},
    {"Datei &und Verz.-Namen", 2, {180, 1020, 1995, 195}},
    {"&Belassen", 3, {120, 300, 1935, 255}},
    {"&Groß", 3, {120, 660, 1935, 255}},
    {"K&lein", 3, {120, 1020, 1935, 255}},
    {"&Immer &oben", 4, {180, 660, 1635, 195}},
    {"&Normal", 4, {180, 300, 1635, 195}},
    {"Verzeichnisse aufl&ösen", 5, {180, 660, 1935, 195}},
    {"Verz.-Namen übergeben", 5, {180, 300, 2055, 195}},
}};

// Keyboard order: down the left column, then down the right one.
inline constexpr std::array<int, kFlagCount> kOptTabOrder{11, 10, 0,  1,  5, 4, 6,
                                                          3,  2,  13, 12, 7, 8, 9};

}  // namespace namvoro
