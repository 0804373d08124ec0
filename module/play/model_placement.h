// The placement of a play's models: the position grid, the model requests half a second apart,
// and the placing of each model that arrives, hidden at its grid point with its marker, click
// listener, trigger box and anchor; failed downloads are asked for again with DownloadRetry.
// It works on the session controller's current play (MainSceneLogic::Play).
#pragma once

#include <map>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "module/records/model_position.h"
#include "runtime/core/task.h"

namespace arhunt {

class MainSceneLogic;

class ModelPlacement {
public:
    // `logic` owns this part and outlives it.
    explicit ModelPlacement(MainSceneLogic& logic) : logic(logic) {}

    // The grid: locationNum -> point, drawn anew with new offsets.
    void ResetGrid();
    const std::map<int, glm::vec3>& Grid() const { return grid; }

    // Requests the arrangement's models, half a second apart; a newer call stops the older one.
    void RequestModels();
    // The cache's report of a model: placed, asked for again, or dropped (logged).
    void OnModelLoaded(std::shared_ptr<ModelPosition> model, bool succeed);
    // Places the loaded model at place `pid`, hidden.
    void Place(int pid, std::shared_ptr<ModelPosition> modelPosition);

private:
    rt::Task<> ModelRequests(std::vector<std::shared_ptr<ModelPosition>> models);
    // A report for a record this play did not request (one in flight when a replay began) is dropped.
    bool RequestedInThisPlay(const std::shared_ptr<ModelPosition>& modelPosition) const;

    MainSceneLogic& logic;
    std::map<int, glm::vec3> grid;
    std::mt19937 positionRandom{std::random_device{}()};
};

}  // namespace arhunt
