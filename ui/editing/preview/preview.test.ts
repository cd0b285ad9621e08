// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderPreview } from "./preview";

function rendered(markdown: string): HTMLElement {
  const article = document.createElement("article");
  article.innerHTML = renderPreview(markdown);
  return article;
}

describe("renderPreview", () => {
  it("shows images as placeholders with their alternative text", () => {
    const cases = [
      { markdown: "![diagram](https://example.com/d.png)", text: "[Image: diagram]" },
      { markdown: "![](pic.png)", text: "[Image: image]" },
      { markdown: "![a **b** <c>](pic.png)", text: "[Image: a **b** <c>]" },
    ];
    for (const c of cases) {
      const placeholder = rendered(c.markdown).querySelector("span.image-placeholder");
      expect(placeholder?.textContent, c.markdown).toBe(c.text);
    }
  });

  it("shows links as inert text with the target as tooltip", () => {
    const cases = [
      { markdown: "[site](https://example.com/a?b=1&c=2)", text: "site", title: "https://example.com/a?b=1&c=2" },
      { markdown: "see https://example.com/x", text: "https://example.com/x", title: "https://example.com/x" },
      { markdown: "<https://example.com>", text: "https://example.com", title: "https://example.com" },
      { markdown: '[q](x.md "t\\"")', text: "q", title: "Click to open x.md" },
    ];
    for (const c of cases) {
      const link = rendered(c.markdown).querySelector("span.preview-link");
      expect(link?.textContent, c.markdown).toBe(c.text);
      expect(link?.getAttribute("title"), c.markdown).toBe(c.title);
    }
  });

  it("leaves quotes and dashes as typed and renders tables and strikethrough", () => {
    const html = renderPreview('"quoted" -- dash\n\n| a |\n|---|\n| b |\n\n~~old~~');
    expect(html).toContain("&quot;quoted&quot; -- dash");
    expect(html).toContain("<table>");
    expect(html).toContain("<s>old</s>");
  });

  it("renders fenced code with the language class and no highlighting", () => {
    expect(renderPreview("```js\nlet a = 1;\n```")).toBe('<pre><code class="language-js">let a = 1;\n</code></pre>\n');
  });

  it("shows front matter as properties above the note, or as written when it is not flat", () => {
    const cases = [
      {
        markdown: "---\ntitle: A plan\ntags:\n  - work\n  - \"q3\"\ndraft: true\n---\n# Body",
        properties: [["title", "A plan"], ["tags", "work", "q3"], ["draft", "true"]],
      },
      { markdown: "+++\ntitle = \"Notes\"\nweight = 3\n+++\n# Body", properties: [["title", "Notes"], ["weight", "3"]] },
      { markdown: "---\naliases: [one, two]\n---\n# Body", properties: [["aliases", "one", "two"]] },
    ];
    for (const c of cases) {
      const article = rendered(c.markdown);
      const rows = [...article.querySelectorAll(".front-matter-properties > div")].map((row) => [
        row.querySelector("dt")?.textContent,
        ...[...row.querySelectorAll("dd > span")].map((value) => value.textContent),
      ]);
      expect(rows, c.markdown).toEqual(c.properties);
      expect(article.querySelector("hr"), c.markdown).toBeNull();
      expect(article.querySelector("h1")?.textContent, c.markdown).toBe("Body");
    }
    const nested = "---\nauthor:\n  name: Ada\n---\nBody";
    expect(rendered(nested).querySelector("pre.front-matter-raw")?.textContent).toBe("---\nauthor:\n  name: Ada\n---\n");
    // Only the note's first lines can be front matter.
    expect(rendered("Intro\n\n---\ntitle: A\n---\n").querySelector("hr")).not.toBeNull();
  });

  it("marks links and images that name files of the folder for the view, and leaves web ones inert", () => {
    const cases = [
      { markdown: "[p](Plans/Next%20steps.md#Goals)", selector: "span.note-link", attribute: "data-link-path", value: "Plans/Next%20steps.md#Goals", text: "p" },
      { markdown: "[[Plan|the plan]]", selector: "span.wiki-link", attribute: "data-wiki-link", value: "Plan|the plan", text: "the plan" },
      { markdown: "[[Plan#Goals]]", selector: "span.wiki-link", attribute: "data-wiki-link", value: "Plan#Goals", text: "Plan > Goals" },
      { markdown: "![chart](img/chart.png)", selector: "span.image-placeholder", attribute: "data-image-path", value: "img/chart.png", text: "[Image: chart]" },
      { markdown: "![[diagram.svg]]", selector: "span.image-placeholder", attribute: "data-image-wiki", value: "diagram.svg", text: "[Image: diagram.svg]" },
      { markdown: "[site](https://example.com)", selector: "span.preview-link", attribute: "data-web-link", value: "https://example.com", text: "site" },
    ];
    for (const c of cases) {
      const element = rendered(c.markdown).querySelector(c.selector);
      expect(element?.getAttribute(c.attribute), c.markdown).toBe(c.value);
      expect(element?.textContent, c.markdown).toBe(c.text);
    }
    const remote = rendered("![r](https://example.com/r.png) ![doc](notes.pdf) `[[code]]`");
    expect(remote.querySelectorAll("[data-image-path],[data-image-wiki],[data-wiki-link]")).toHaveLength(0);
  });
});

describe("preview inertness", () => {
  const hostile = [
    "<script>alert(1)</script>",
    "<b onclick=\"alert(1)\">bold</b> <img src=x onerror=alert(1)>",
    '<iframe src="https://example.com"></iframe><object data="x.swf"></object>',
    '<a href="https://example.com">raw anchor</a>',
    "[click](javascript:alert(1)) [data](data:text/html;base64,PHNjcmlwdD4=) [vb](vbscript:msgbox)",
    "![remote](https://example.com/track.png) ![x](javascript:alert(1))",
    '[t](https://example.com "\\" onmouseover=\\"alert(1)")',
    "<style>body{display:none}</style><link rel=stylesheet href=//evil>",
    "<svg onload=alert(1)><use href=#x /></svg>",
    "[ref]\n\n[ref]: https://example.com/ \"title\"",
  ].join("\n\n");

  it("produces no element that could run or load anything", () => {
    const article = rendered(hostile);
    const active = article.querySelectorAll("script, img, iframe, object, embed, a, style, link, svg, form, input, video, audio, source, base, meta");
    expect([...active].map((e) => e.tagName)).toEqual([]);
    for (const element of article.querySelectorAll("*")) {
      const attributes = [...element.attributes].map((a) => a.name);
      // Data attributes only carry addresses for the view, which never loads them.
      const others = attributes.filter((name) => name !== "class" && name !== "title" && !name.startsWith("data-"));
      expect(others, element.outerHTML).toEqual([]);
    }
  });

  it("shows raw HTML as visible text", () => {
    const article = rendered("<script>alert(1)</script>\n\nsome <b>bold</b>");
    expect(article.textContent).toContain("<script>alert(1)</script>");
    expect(article.textContent).toContain("<b>bold</b>");
  });

  it("does not turn unsafe link targets into links", () => {
    const article = rendered("[click](javascript:alert(1))");
    expect(article.querySelector(".preview-link")).toBeNull();
    expect(article.textContent).toContain("[click](javascript:alert(1))");
  });
});
