#pragma once
// The assembler of the script text form: one module's source in, the module
// image out (BuildModule turns it into file bytes). Errors name the file,
// line and column.
#include <stdexcept>
#include <string>
#include <string_view>

#include "script/moduleimage.h"

namespace orvscript {

class TAsmError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Message numbers up to this one get a generated table; larger ones need
// the table written out with .msgtable.
constexpr int32_t kMaxGeneratedMessage = 1 << 20;

script::TModuleImage Assemble(std::string_view source, const std::string& fileName);

}  // namespace orvscript
