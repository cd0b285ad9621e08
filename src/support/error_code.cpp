/*
 * Turns an ErrorCode into the fixed word the page receives, and sorts errno values into
 * ErrorCodes.
 */
#include "support/error_code.hpp"

#include <cerrno>

namespace fernleaf {

std::string_view error_code_name(ErrorCode code) {
  switch (code) {
    // Unset has no word of its own and is reported as io.
    case ErrorCode::Unset:
    case ErrorCode::Io: return "io";
    case ErrorCode::Conflict: return "conflict";
    case ErrorCode::Exists: return "exists";
    case ErrorCode::NotFound: return "not_found";
    case ErrorCode::Permission: return "permission";
    case ErrorCode::TooLarge: return "too_large";
    case ErrorCode::InvalidName: return "invalid_name";
    case ErrorCode::Outside: return "outside";
    case ErrorCode::CrossDevice: return "cross_device";
    case ErrorCode::NoTrash: return "no_trash";
    case ErrorCode::Unsupported: return "unsupported";
    case ErrorCode::NotText: return "not_text";
    case ErrorCode::Moved: return "moved";
    case ErrorCode::NoFolder: return "no_folder";
    case ErrorCode::FolderChanged: return "folder_changed";
    case ErrorCode::InvalidArgs: return "invalid_args";
    case ErrorCode::UnknownCommand: return "unknown_command";
    case ErrorCode::InvalidRequest: return "invalid_request";
  }
  // Reached only by a value outside the listed enumerators, which also reads as io.
  return "io";
}

ErrorCode code_for_os_error(int error_number) {
  switch (error_number) {
    case ENOENT:
    // ENOTDIR counts as not found, because some part of the path is not a folder.
    case ENOTDIR: return ErrorCode::NotFound;
    case EEXIST:
    case ENOTEMPTY: return ErrorCode::Exists;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorCode::Permission;
    case EFBIG: return ErrorCode::TooLarge;
    case ENAMETOOLONG:
    case EILSEQ: return ErrorCode::InvalidName;
    case ELOOP: return ErrorCode::Unsupported;
    // A cross-device rename maps to Outside, so CrossDevice arises only when a Failure is given
    // that code directly.
    case EXDEV: return ErrorCode::Outside;
    // 0 lands here too, so a Failure with neither an errno nor a given code reads as io.
    default: return ErrorCode::Io;
  }
}

}  // namespace fernleaf
