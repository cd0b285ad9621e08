import { describe, expect, it } from "vitest";
import type { ShellBridge } from "./bridge";
import { createNotesApi, OUTSIDE_SHELL_MESSAGE } from "./notesApi";

function recordingBridge() {
  const sent: Array<[string, unknown]> = [];
  const bridge = {
    invoke: (cmd: string, args?: object) => {
      sent.push([cmd, args]);
      return Promise.resolve(null);
    },
  } as unknown as ShellBridge;
  return { bridge, sent };
}

describe("NotesApi", () => {
  it("sends each command with exactly its argument keys, in order", async () => {
    const { bridge, sent } = recordingBridge();
    const api = createNotesApi(bridge);
    const note = { path: "a.md", content: "text", revision: "r1" };
    await api.restore();
    await api.choose();
    await api.workspaces();
    await api.switchWorkspace("/w");
    await api.forgetWorkspace("/w");
    await api.list("/w", " q ");
    await api.read("/w", "a.md");
    await api.readMany("/w", ["a.md", "b/c.md"]);
    await api.readAsset("/w", "s.pdf");
    await api.save("/w", note);
    await api.create("/w", "n.md", "# n\n\n");
    expect(sent.map(([cmd, args]) => [cmd, JSON.stringify(args)])).toEqual([
      ["restore_workspace", "{}"],
      ["choose_workspace", "{}"],
      ["list_workspaces", "{}"],
      ["switch_workspace", '{"path":"/w"}'],
      ["forget_workspace", '{"path":"/w"}'],
      ["list_notes", '{"folder":"/w","query":" q "}'],
      ["read_note", '{"folder":"/w","path":"a.md"}'],
      ["read_notes", '{"folder":"/w","paths":["a.md","b/c.md"]}'],
      ["read_asset", '{"folder":"/w","path":"s.pdf"}'],
      ["save_note", '{"folder":"/w","path":"a.md","content":"text","revision":"r1"}'],
      ["create_note", '{"folder":"/w","path":"n.md","content":"# n\\n\\n"}'],
    ]);
  });

  it("passes the backend's message through unchanged", async () => {
    const bridge = { invoke: () => Promise.reject("Open a notes folder first.") } as unknown as ShellBridge;
    await expect(createNotesApi(bridge).read("/w", "a.md")).rejects.toBe("Open a notes folder first.");
  });

  it("outside the shell starts empty and fails every other command", async () => {
    const api = createNotesApi(undefined);
    expect(await api.restore()).toBeNull();
    expect(await api.workspaces()).toEqual([]);
    await expect(api.choose()).rejects.toMatchObject({ code: "no_shell", message: OUTSIDE_SHELL_MESSAGE });
    await expect(api.list("/w", "")).rejects.toMatchObject({ code: "no_shell", message: OUTSIDE_SHELL_MESSAGE });
  });
});
