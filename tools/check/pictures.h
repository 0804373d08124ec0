// Pictures the answers point at: each address answers, its bytes are a PNG or JPEG of a size
// the module can hold, and they decode. Size limits and decoding are the runtime's texture's
// own, so the checker refuses exactly the pictures the module refuses; the size is read from
// the file's header first, so an oversized picture is refused before it is decoded.
#pragma once

#include <memory>


#include "check/event_source.h"
#include "check/event_view.h"
#include "check/findings.h"
#include "module/records/event_config.h"
#include "runtime/assets/texture.h"

namespace check {

// The picture of `url` as the module decodes it, or null after a finding. `key` locates the address in `answerPlace`.
std::shared_ptr<rt::Texture> FetchPicture(EventSource& source, const std::string& url, const std::string& answerPlace,
                                          const std::string& key, Findings& findings);

// The frame the windows show the panel picture of `key` in.
PanelFrame FrameOf(const std::string& key);

// Every panel picture of the configuration (adverts, result variants, first tip, dialogs);
// with a view, each decoded one is kept there.
void CheckPanelPictures(EventSource& source, const arhunt::EventConfig& configuration, const std::string& place,
                        Findings& findings, EventView* view = nullptr);

}  // namespace check
