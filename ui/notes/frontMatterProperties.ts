// A front-matter block read as properties for display: the flat
// "key: value" (YAML) or "key = value" (TOML) lines most notes carry, with
// YAML lists under a key. Anything richer (nested maps, multi-line strings,
// TOML tables) is not guessed at: the caller shows the block as written.

export interface Property {
  readonly key: string;
  /** One value, or the items of a list. */
  readonly values: readonly string[];
}

const YAML_LINE = /^([\w'".-][^:]*?)\s*:(?:[ \t]+(.*))?$/;
const YAML_ITEM = /^[ \t]*-[ \t]+(.*)$/;
const TOML_LINE = /^([\w".-]+)\s*=\s*(.*)$/;

function unquoted(value: string): string {
  const trimmed = value.trim();
  if (trimmed.length >= 2 && (trimmed[0] === '"' || trimmed[0] === "'") && trimmed.endsWith(trimmed[0])) {
    return trimmed.slice(1, -1);
  }
  return trimmed;
}

// "[a, b]" written inline: its items, when none of them is quoted or nested.
function inlineList(value: string): string[] | null {
  const match = /^\[(.*)\]$/.exec(value.trim());
  if (!match || /[[\]{}"']/.test(match[1])) return null;
  return match[1]
    .split(",")
    .map((item) => item.trim())
    .filter((item) => item !== "");
}

function valuesOf(value: string): string[] {
  return inlineList(value) ?? [unquoted(value)];
}

/** The properties of a block (`prefix` from `splitFrontMatter`), or null when it is not a flat list of them. */
export function frontMatterProperties(prefix: string): Property[] | null {
  const lines = prefix.split("\n");
  const delimiter = lines[0];
  const inner = lines.slice(1, lines.lastIndexOf(delimiter));
  const properties: Array<{ key: string; values: string[]; listed?: boolean }> = [];
  for (const line of inner) {
    if (line.trim() === "" || /^\s*#/.test(line)) continue;
    if (delimiter === "+++") {
      const match = TOML_LINE.exec(line);
      if (!match) return null;
      properties.push({ key: unquoted(match[1]), values: valuesOf(match[2]) });
      continue;
    }
    const item = YAML_ITEM.exec(line);
    const last = properties[properties.length - 1];
    if (item && last && (last.values.length === 0 || last.listed)) {
      last.values.push(unquoted(item[1]));
      last.listed = true;
      continue;
    }
    const match = /^\s/.test(line) ? null : YAML_LINE.exec(line);
    if (!match || /^[|>]/.test(match[2] ?? "")) return null;
    const value = match[2] ?? "";
    properties.push({ key: unquoted(match[1]), values: value.trim() === "" ? [] : valuesOf(value) });
  }
  return properties.map(({ key, values }) => ({ key, values }));
}
