// Generated Markdown for the benchmarks: the same text for the same seed.

export function lcg(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

export const WORDS = `garden tomato river morning notebook draft meeting plan budget design release
sprint idea reading journal cache index search folder editor preview north south
compost seeds water light window paper letter station harbour winter summer`.split(/\s+/);

// Ordinary Markdown of every kind the preview renders, about `bytes` long; the
// first block is a plain paragraph so that typed keys show in both panes.
export function markdownNote(bytes, seed) {
  const random = lcg(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const words = (n) => Array.from({ length: n }, () => pick(WORDS)).join(" ");
  const sentence = () => {
    const text = words(6 + Math.floor(random() * 12));
    const r = random();
    const styled =
      r < 0.1 ? `${text} **${pick(WORDS)}**` : r < 0.2 ? `${text} *${pick(WORDS)}*` : r < 0.28 ? `${text} \`${pick(WORDS)}()\`` :
      r < 0.34 ? `${text} [${pick(WORDS)}](https://example.org/${pick(WORDS)})` : text;
    return styled[0].toUpperCase() + styled.slice(1) + ".";
  };
  const blocks = ["Start here. This note is long on purpose: it is what the editor benchmark types into."];
  let size = blocks[0].length;
  for (let section = 1; size < bytes; section++) {
    const parts = [`## ${section}. ${words(3)}`];
    for (let i = 0; i < 3; i++) parts.push(Array.from({ length: 4 }, sentence).join(" "));
    parts.push(Array.from({ length: 4 }, (_, i) => (i % 2 ? `- [ ] ${words(5)}` : `- ${words(6)}`)).join("\n"));
    if (section % 3 === 0) parts.push(`> ${sentence()}`);
    if (section % 4 === 0) parts.push("```\n" + `${pick(WORDS)}(${pick(WORDS)}, ${section})\n` + "```");
    if (section % 5 === 0) parts.push(`| ${words(1)} | ${words(1)} |\n|---|---|\n| ${words(2)} | ${section} |`);
    const text = parts.join("\n\n");
    blocks.push(text);
    size += Buffer.byteLength(text) + 2;
  }
  return blocks.join("\n\n") + "\n";
}
