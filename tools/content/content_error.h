// The error of the demo-content generator: a font, picture or file it cannot make, with a
// message that names what and where.
#pragma once

#include <stdexcept>

namespace content {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace content
