import { describe, expect, it } from "vitest";
import { withFrontMatterOf } from "./frontMatterPrefix";

describe("withFrontMatterOf", () => {
  it.each([
    ["YAML, byte for byte", "---\ntitle:  A  \ntags: [x]\n---\nold body\n", "new body\n", "---\ntitle:  A  \ntags: [x]\n---\nnew body\n"],
    ["TOML", '+++\ntitle = "A"\n+++\nold\n', "new\n", '+++\ntitle = "A"\n+++\nnew\n'],
    ["a block closed at the very end of the text", "---\na: 1\n---", "body\n", "---\na: 1\n---body\n"],
    ["no front matter", "# Title\n", "# Title!\n", "# Title!\n"],
    ["a leading rule that is not front matter", "---\nprose\n---\nmore\n", "***\n\n## prose\n\nmore\n", "***\n\n## prose\n\nmore\n"],
  ])("%s", (_, lastText, body, expected) => {
    expect(withFrontMatterOf(lastText, body)).toBe(expected);
  });

  it("takes the block from the text it last knew, never from the new body", () => {
    expect(withFrontMatterOf("---\na: 1\n---\nbody\n", "---\nb: 2\n---\nbody\n")).toBe("---\na: 1\n---\n---\nb: 2\n---\nbody\n");
  });
});
