// The preview of the format dialog: the list a drop of a small built-in folder gives with the
// options and choices as they stand, written by the same code as a drop's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/list_format.h"
#include "options/choices.h"
#include "options/module1.h"

namespace namvoro {

// One file or folder of the preview's folder, by its path below the folder ("Musik/a.mp3"),
// with the size and date the preview shows.
struct SampleEntry {
  const char* path;
  bool folder;
  std::int64_t size;
  std::int64_t modified;
};

// Where the preview's folder lies, and what it holds, in the order a listing gives them.
inline constexpr const char* kSampleFolder = "/home/anna/Projekt";
const std::vector<SampleEntry>& SampleTree();

// The first `lines` lines of the text a drop of kSampleFolder gives (all of it for 0), or
// what is wrong with the choices (a faulty template), in German.
std::string PreviewText(const OutputChoices& output,
                        const std::array<std::int16_t, kFlagCount>& flags,
                        const std::array<bool, kChoiceCount>& choices, std::size_t lines);

}  // namespace namvoro
