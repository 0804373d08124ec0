// The one error type of the bundle tools: bad input (an unreadable file, a broken archive,
// manifest or template) with a message that names what is wrong and where.
#pragma once

#include <stdexcept>

namespace pack {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pack
