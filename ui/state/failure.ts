// A command's failure as the backend sends it: a stable code, which the page
// decides on, beside the message, which it shows unchanged.

export type FailureCode =
  | "io"
  | "conflict"
  | "exists"
  | "not_found"
  | "permission"
  | "too_large"
  | "invalid_name"
  | "outside"
  /** A move between two file systems, which would be a copy. */
  | "cross_device"
  /** The file system has no trash: deleting there is for good. */
  | "no_trash"
  | "unsupported"
  | "not_text"
  | "moved"
  | "no_folder"
  | "folder_changed"
  | "invalid_args"
  | "unknown_command"
  | "invalid_request"
  /** The page runs outside the window shell, so no command reaches the backend. */
  | "no_shell";

export interface CommandFailure {
  readonly code: FailureCode;
  readonly message: string;
}

export function commandFailure(code: FailureCode, message: string): CommandFailure {
  return Object.freeze({ code, message, toString: () => message });
}

/** The code of a command's failure; null for anything else thrown. */
export function failureCode(error: unknown): FailureCode | null {
  if (typeof error !== "object" || error === null) return null;
  const code = (error as { code?: unknown }).code;
  return typeof code === "string" ? (code as FailureCode) : null;
}
