// The models of the demo event: four shapes in each of the three shader kinds, each with its
// click clip, its own sound and its place in the arrangement.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pack/model_spec.h"

namespace content {

struct DemoModel {
    pack::ModelSpec spec;  // spec.name is the pattern's name; spec.sound the clip it plays
    std::string title;     // the model's name in the tips
    float soundFrequency = 880.0f;
    std::string clickAniName;  // "click_hide" dissolves after the tap, "click_spin" stays
    int locationNum = 0;
    double start = 0.0, end = 0.0;  // probe distances, metres, fitted to the model's ring
};

std::vector<DemoModel> DemoModels();

// Writes the model's bundle: its template under its name and its sound.
void WriteModelBundle(const DemoModel& model, const std::filesystem::path& file);

}  // namespace content
