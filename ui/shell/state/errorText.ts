// The text form of a failure as the user sees it. Commands reject with their
// message string; anything else thrown in the interface is shown by its message.
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
