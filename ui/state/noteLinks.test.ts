// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { pathAddressOf, wikiAddressOf } from "../notes/linkTargets";
import { DocumentStore } from "./documentStore";
import { followDocuments } from "./followDocuments";
import { NoteLinks } from "./noteLinks";
import { readPreferences } from "./preferences";
import { FakeNotesApi } from "./testing/fakeNotesApi";
import { WorkspaceStore } from "./workspaceStore";
import { entry } from "./testing/listedEntry";

let api: FakeNotesApi;
let documents: DocumentStore;
let workspace: WorkspaceStore;
let links: NoteLinks;
let detach: () => void;

beforeEach(async () => {
  vi.useFakeTimers();
  api = new FakeNotesApi();
  for (const [path, content] of [
    ["Projects/Plan.md", "# Plan\n\nSee [[Ideas]].\n"],
    ["Ideas.md", "# Ideas\n"],
    ["Archive/Ideas.md", "# Old\n"],
  ]) {
    api.files.set(path, content);
  }
  api.listing = { entries: ["Projects/Plan.md", "Ideas.md", "Archive/Ideas.md", "img/a.png", "Scan.pdf"].map((p) => entry(p)), warnings: [] };
  documents = new DocumentStore(api);
  workspace = new WorkspaceStore(api, documents, null, readPreferences(null));
  links = new NoteLinks(api, documents, workspace);
  detach = followDocuments(documents, [workspace]);
  await workspace.start(true);
  await vi.advanceTimersByTimeAsync(0);
  await workspace.openPath("Projects/Plan.md");
});

afterEach(() => {
  detach();
  vi.useRealTimers();
});

describe("following links and drawing pictures", () => {
  it("opens what a link names, and says in a notice what it cannot open", async () => {
    links.follow(wikiAddressOf("ideas").address);
    await vi.waitFor(() => expect(documents.getSnapshot().note?.path).toBe("Ideas.md"));
    links.follow(pathAddressOf("Scan.pdf")!);
    await vi.waitFor(() => expect(workspace.getSnapshot().assetTarget?.path).toBe("Scan.pdf"));
    await workspace.openPath("Projects/Plan.md");
    links.follow(pathAddressOf("../../Secrets.md")!);
    expect(documents.getSnapshot().error).toBe("Cannot open ../../Secrets.md: it is outside this notes folder.");
    links.follow(wikiAddressOf("Nowhere").address);
    expect(documents.getSnapshot().error).toBe("Cannot open Nowhere: no such note in this folder.");
    expect(documents.getSnapshot().note?.path).toBe("Projects/Plan.md");
  });

  it("scrolls each view of the open note to a followed heading, once, as soon as it can show it", async () => {
    const editor: string[] = [];
    const preview: string[] = [];
    let previewReady = false;
    const stops = [
      links.revealHeadings((heading) => editor.push(heading) > 0),
      links.revealHeadings((heading) => previewReady && preview.push(heading) > 0),
    ];
    links.follow(pathAddressOf("#Budget")!);
    await vi.advanceTimersByTimeAsync(200);
    expect([editor, preview]).toEqual([["Budget"], []]);
    previewReady = true;
    await vi.advanceTimersByTimeAsync(100);
    await vi.advanceTimersByTimeAsync(1000);
    expect([editor, preview]).toEqual([["Budget"], ["Budget"]]);
    for (const stop of stops) stop();
  });

  it("reads a picture once through the store, and never what is not a listed image", async () => {
    const read = vi.spyOn(api, "readAsset").mockResolvedValue({ path: "img/a.png", mime: "image/png", data: "iVBO" });
    const address = pathAddressOf("../img/a.png")!;
    expect(await links.picture(address)).toEqual({ src: "data:image/png;base64,iVBO" });
    expect(await links.picture(address)).toEqual({ src: "data:image/png;base64,iVBO" });
    expect(await links.picture(pathAddressOf("../img/missing.png")!)).toEqual({ missing: "not found" });
    expect(await links.picture(pathAddressOf("../Scan.pdf")!)).toEqual({ missing: "not found" });
    expect(read.mock.calls).toEqual([["/home/ada/Notes", "img/a.png"]]);
  });
});
