// Writes a generated model as a glTF 2.0 binary that the Khronos validator accepts, with
// what glTF has no slot for in the runtime's template extras.
#pragma once

#include "pack/file_bytes.h"
#include "pack/model_spec.h"

namespace pack {

Bytes WriteModel(const ModelSpec& spec);

}  // namespace pack
