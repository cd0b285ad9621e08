#pragma once
// The kinds of failure the page tells apart. Each travels beside the message
// as a stable word (`error_code_name`); the page decides on the word and shows
// the message.

#include <string_view>

namespace fernleaf {

enum class ErrorCode {
  Unset,           // not given: taken from the errno value, else Io
  Io,              // any other failure of the system or the program
  Conflict,        // the note changed on disk since the page read it
  Exists,          // the name is taken
  NotFound,        // no such file or folder
  Permission,      // not allowed, or read-only
  TooLarge,        // over a size limit
  InvalidName,     // not a name or path the store takes
  Outside,         // leads outside the notes folder
  CrossDevice,     // a move between two file systems, which would be a copy
  NoTrash,         // the file system has no trash: deleting there is for good
  Unsupported,     // a link, a special file, a kind the store does not show
  NotText,         // a note that is not UTF-8 text
  Moved,           // the task is no longer where the list saw it
  NoFolder,        // no notes folder is open
  FolderChanged,   // the request named a folder that is no longer the active one
  InvalidArgs,     // a command's arguments are missing or of the wrong type
  UnknownCommand,  // no such command
  InvalidRequest,  // a message from the page the shell cannot take
};

std::string_view error_code_name(ErrorCode code);

// ENOENT is NotFound, EEXIST is Exists, EACCES is Permission, ...; 0 and
// anything unlisted are Io.
ErrorCode code_for_os_error(int error_number);

}  // namespace fernleaf
