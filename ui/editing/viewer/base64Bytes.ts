// The engine's own decoder where it has one: far quicker on a file of tens of megabytes.
const engine = Uint8Array as typeof Uint8Array & { fromBase64?: (text: string) => Uint8Array };

/** The bytes of standard Base64 text; throws on text that is not Base64. */
export function base64Bytes(text: string): Uint8Array {
  if (engine.fromBase64) return engine.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
