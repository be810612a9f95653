#pragma once
// The exception a file operation throws when the player chose "強制的に終了"
// in the file-error or insert-medium dialog. The quit message has already been
// posted when it is thrown; the frame loop catches it and stops advancing the
// game.
#include <stdexcept>
#include <string>

class TFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
