import { commandFailure, type FailureCode } from "../failure";
import type { NotesApi } from "../notesApi";
import type { Entry, Folder, Listing, Note, RecoveredDraft, SeenAs, Trashed } from "../records";

type Method = keyof NotesApi;
type Answer<M extends Method> = Awaited<ReturnType<NotesApi[M]>>;

export interface SentCall {
  method: Method;
  args: unknown[];
}

// Any digest will do for tests, as long as different texts differ.
export function fakeRevision(content: string): string {
  let hash = 0x811c9dc5;
  for (let i = 0; i < content.length; i++) {
    hash ^= content.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return `${hash.toString(16)}-${content.length}`;
}

const notFound = (path: string) =>
  commandFailure("not_found", `Cannot access ${path}: No such file or directory (os error 2)`);

/**
 * A backend in memory: one notes folder whose files are a map from relative
 * path to content. Saves check revisions like the real one. Calls can be made
 * to fail, or held until the test releases them.
 */
export class FakeNotesApi implements NotesApi {
  readonly files = new Map<string, string>();
  readonly sent: SentCall[] = [];
  folders: Folder[] = [{ path: "/home/ada/Notes", name: "Notes" }];
  active: Folder | null = this.folders[0];
  chooseAnswer: Folder | null = null;
  listing: Listing = { entries: [], warnings: [] };
  private readonly failures = new Map<Method, Array<{ code: FailureCode; message: string }>>();
  /** The clock of the fake disk: each write's modified time. */
  private clock = 1_000;
  private readonly holds = new Set<Method>();
  private readonly held: Array<() => void> = [];

  /** The next call of `method` fails with `message` and `code`. */
  failNext(method: Method, message: string, code: FailureCode = "io"): void {
    this.failures.set(method, [...(this.failures.get(method) ?? []), { code, message }]);
  }

  /** Calls of `method` wait (and take effect) only when released. */
  hold(method: Method): void {
    this.holds.add(method);
  }

  /** Lets every held call run, oldest first unless asked otherwise; later calls are no longer held. */
  release(order: "oldest-first" | "newest-first" = "oldest-first"): void {
    this.holds.clear();
    const runs = this.held.splice(0);
    for (const run of order === "oldest-first" ? runs : runs.reverse()) run();
  }

  get heldCount(): number {
    return this.held.length;
  }

  callsOf(method: Method): unknown[][] {
    return this.sent.filter((call) => call.method === method).map((call) => call.args);
  }

  /** Another program writes a file. */
  writeOutside(path: string, content: string): void {
    this.files.set(path, content);
  }

  restore: NotesApi["restore"] = () => this.call("restore", [], () => this.active);
  choose: NotesApi["choose"] = () =>
    this.call("choose", [], () => {
      if (this.chooseAnswer) this.active = this.chooseAnswer;
      return this.chooseAnswer;
    });
  workspaces: NotesApi["workspaces"] = () => this.call("workspaces", [], () => [...this.folders]);
  switchWorkspace: NotesApi["switchWorkspace"] = (path) =>
    this.call("switchWorkspace", [path], () => {
      const folder = this.folders.find((f) => f.path === path);
      if (!folder) throw commandFailure("not_found", "This folder is not registered.");
      this.active = folder;
      return folder;
    });
  forgetWorkspace: NotesApi["forgetWorkspace"] = (path) =>
    this.call("forgetWorkspace", [path], () => {
      this.folders = this.folders.filter((f) => f.path !== path);
      if (this.active?.path === path) this.active = null;
    });
  /** Matches names only; enough to tell replies to different searches apart. */
  list: NotesApi["list"] = (folder, query) => this.call("list", [folder, query], () => this.listed(query));
  relist: NotesApi["relist"] = (folder, query, since) =>
    this.call("relist", [folder, query, since], () => {
      const listing = this.listed(query);
      return listing.generation === since ? { unchanged: true, generation: listing.generation } : listing;
    });

  private listed(query: string): Listing {
    const entries = this.listing.entries.filter((e) => e.name.toLowerCase().includes(query.toLowerCase()));
    const { warnings } = this.listing;
    return { entries, warnings, generation: fakeRevision(JSON.stringify([query, entries, warnings])) };
  }
  read: NotesApi["read"] = (folder, path) =>
    this.call("read", [folder, path], () => {
      const content = this.files.get(path);
      if (content === undefined) throw notFound(path);
      return { path, content, revision: fakeRevision(content) };
    });
  readMany: NotesApi["readMany"] = (folder, paths) =>
    this.call("readMany", [folder, [...paths]], () =>
      paths.map((path) => {
        const content = this.files.get(path);
        if (content === undefined) return { error: notFound(path).message, code: "not_found" as const };
        return { note: { path, content, revision: fakeRevision(content) } };
      }),
    );
  readAsset: NotesApi["readAsset"] = (folder, path) =>
    this.call("readAsset", [folder, path], () => ({ path, mime: "application/pdf", data: "" }));
  save: NotesApi["save"] = (folder, note) =>
    this.call("save", [folder, note], () => {
      const onDisk = this.files.get(note.path);
      if (onDisk === undefined) throw notFound(note.path);
      if (fakeRevision(onDisk) !== note.revision) {
        throw commandFailure("conflict", "CONFLICT: This note changed on disk. Reload it or save your draft as a copy.");
      }
      return this.write(note.path, note.content);
    });
  create: NotesApi["create"] = (folder, path, content) =>
    this.call("create", [folder, path, content], () => {
      if (this.files.has(path)) {
        throw commandFailure("exists", "Cannot create note (the name may already exist): File exists (os error 17)");
      }
      return this.write(path, content);
    });
  /** The backend's rule: the note still at the task's revision, a box with that state at the offset. */
  toggleTask: NotesApi["toggleTask"] = (folder, task) =>
    this.call("toggleTask", [folder, task], () => {
      const content = this.files.get(task.path);
      if (content === undefined) throw notFound(task.path);
      if (fakeRevision(content) !== task.revision) {
        throw commandFailure("conflict", "This note changed. The task list has been refreshed; please try again.");
      }
      const box = content.slice(task.offset - 1, task.offset + 2);
      if (box !== (task.checked ? "[x]" : "[ ]") && box !== (task.checked ? "[X]" : "[ ]")) {
        throw commandFailure("moved", "This task moved. Refresh the task list and try again.");
      }
      const state = task.checked ? " " : "x";
      return this.write(task.path, content.slice(0, task.offset) + state + content.slice(task.offset + 1));
    });

  private write(path: string, content: string): Note {
    this.files.set(path, content);
    return { path, content, revision: fakeRevision(content), modified: (this.clock += 1_000) };
  }

  // ---- Keeping files in order. A file is a listing entry, with its text in
  // `files` when it is a note; a folder exists while something lies in it or
  // it was made empty.

  readonly emptyFolders = new Set<string>();
  /** The file system has no trash: deletes answer `no_trash`. */
  noTrash = false;
  private readonly trash = new Map<string, { entries: Entry[]; files: Map<string, string> }>();

  private exists(path: string): boolean {
    return this.files.has(path) || this.emptyFolders.has(path) || this.listing.entries.some((e) => e.path === path || e.path.startsWith(`${path}/`));
  }

  /** Moves every file at `from` or below it to the same place under `to`. */
  private relocate(from: string, to: string): Entry | null {
    const renamed = (path: string) => (path === from ? to : `${to}${path.slice(from.length)}`);
    const under = (path: string) => path === from || path.startsWith(`${from}/`);
    let moved: Entry | null = null;
    const entries = this.listing.entries.map((entry) => {
      if (!under(entry.path)) return entry;
      const path = renamed(entry.path);
      const next = { ...entry, path, name: path.slice(path.lastIndexOf("/") + 1) };
      if (entry.path === from) moved = next;
      return next;
    });
    this.listing = { ...this.listing, entries };
    for (const [path, content] of [...this.files]) {
      if (!under(path)) continue;
      this.files.delete(path);
      this.files.set(renamed(path), content);
    }
    for (const path of [...this.emptyFolders]) {
      if (!under(path)) continue;
      this.emptyFolders.delete(path);
      this.emptyFolders.add(renamed(path));
    }
    return moved;
  }

  private checkSeen(path: string, seen: SeenAs): void {
    const content = this.files.get(path);
    const entry = this.listing.entries.find((e) => e.path === path);
    if (content === undefined && !entry) throw notFound(path);
    const changed =
      (seen.revision !== undefined && content !== undefined && fakeRevision(content) !== seen.revision) ||
      (seen.revision === undefined && seen.modified !== undefined && entry?.modified !== seen.modified);
    if (changed) throw commandFailure("conflict", "CONFLICT: This file changed since you chose to delete it.");
  }

  private checkCount(path: string, files: number): void {
    if (!this.exists(path)) throw notFound(path);
    if (this.listing.entries.filter((e) => e.path.startsWith(`${path}/`)).length !== files) {
      throw commandFailure("conflict", "CONFLICT: This folder changed since you chose to delete it.");
    }
  }

  private takeAway(path: string): { entries: Entry[]; files: Map<string, string> } {
    const under = (candidate: string) => candidate === path || candidate.startsWith(`${path}/`);
    const taken = {
      entries: this.listing.entries.filter((entry) => under(entry.path)),
      files: new Map([...this.files].filter(([candidate]) => under(candidate))),
    };
    this.listing = { ...this.listing, entries: this.listing.entries.filter((entry) => !under(entry.path)) };
    for (const candidate of taken.files.keys()) this.files.delete(candidate);
    this.emptyFolders.delete(path);
    return taken;
  }

  private toTrash(path: string): Trashed {
    if (this.noTrash) throw commandFailure("no_trash", `There is no trash for ${path} on this drive.`);
    const name = `${path.replace(/\//g, "_")}.${this.trash.size + 1}`;
    this.trash.set(name, this.takeAway(path));
    return { path, trash: name };
  }

  moveFile: NotesApi["moveFile"] = (folder, path, to, revision) =>
    this.call("moveFile", [folder, path, to, revision], () => {
      const content = this.files.get(path);
      if (content === undefined && !this.listing.entries.some((e) => e.path === path)) throw notFound(path);
      if (this.exists(to) && to.toLowerCase() !== path.toLowerCase()) {
        throw commandFailure("exists", `Cannot move ${path} to ${to}: something of that name is already there.`);
      }
      if (revision !== undefined && content !== undefined && fakeRevision(content) !== revision) {
        throw commandFailure("conflict", "CONFLICT: This note changed on disk. Reload it or save your draft as a copy.");
      }
      return { from: path, path: to, entry: this.relocate(path, to) };
    });
  moveFolder: NotesApi["moveFolder"] = (folder, path, to) =>
    this.call("moveFolder", [folder, path, to], () => {
      if (!this.exists(path)) throw notFound(path);
      if (this.exists(to) && to.toLowerCase() !== path.toLowerCase()) {
        throw commandFailure("exists", `Cannot move ${path} to ${to}: something of that name is already there.`);
      }
      this.relocate(path, to);
      return { from: path, path: to, entry: null };
    });
  createFolder: NotesApi["createFolder"] = (folder, path) =>
    this.call("createFolder", [folder, path], () => {
      if (this.exists(path)) throw commandFailure("exists", `Cannot create folder ${path}: something of that name is already there.`);
      this.emptyFolders.add(path);
    });
  countFiles: NotesApi["countFiles"] = (folder, path) =>
    this.call("countFiles", [folder, path], () => this.listing.entries.filter((e) => e.path.startsWith(`${path}/`)).length);
  listFolders: NotesApi["listFolders"] = (folder) =>
    this.call("listFolders", [folder], () => {
      const folders = new Set<string>();
      const addWithParents = (path: string) => {
        for (let at = path.indexOf("/"); at >= 0; at = path.indexOf("/", at + 1)) folders.add(path.slice(0, at));
        folders.add(path);
      };
      for (const entry of this.listing.entries) if (entry.path.includes("/")) addWithParents(entry.path.slice(0, entry.path.lastIndexOf("/")));
      for (const path of this.emptyFolders) addWithParents(path);
      return [...folders];
    });
  deleteFile: NotesApi["deleteFile"] = (folder, path, seen) =>
    this.call("deleteFile", [folder, path, seen], () => {
      this.checkSeen(path, seen);
      return this.toTrash(path);
    });
  deleteForGood: NotesApi["deleteForGood"] = (folder, path, seen) =>
    this.call("deleteForGood", [folder, path, seen], () => {
      this.checkSeen(path, seen);
      this.takeAway(path);
    });
  deleteFolder: NotesApi["deleteFolder"] = (folder, path, files) =>
    this.call("deleteFolder", [folder, path, files], () => {
      this.checkCount(path, files);
      return this.toTrash(path);
    });
  deleteFolderForGood: NotesApi["deleteFolderForGood"] = (folder, path, files) =>
    this.call("deleteFolderForGood", [folder, path, files], () => {
      this.checkCount(path, files);
      this.takeAway(path);
    });
  restoreDeleted: NotesApi["restoreDeleted"] = (folder, path, trash) =>
    this.call("restoreDeleted", [folder, path, trash], () => {
      const kept = this.trash.get(trash);
      if (!kept) throw notFound(trash);
      if (this.exists(path)) throw commandFailure("exists", `Cannot put ${path} back: something of that name is already there.`);
      this.trash.delete(trash);
      this.listing = { ...this.listing, entries: [...this.listing.entries, ...kept.entries] };
      for (const [candidate, content] of kept.files) this.files.set(candidate, content);
      const entry = kept.entries.find((e) => e.path === path) ?? null;
      if (!entry) this.emptyFolders.add(path);
      return { path, entry };
    });

  recovered: RecoveredDraft[] = [];
  keepDraft: NotesApi["keepDraft"] = (folder, path, content) =>
    this.call("keepDraft", [folder, path, content], () => {
      const id = `kept-${this.recovered.length + 1}.md`;
      this.recovered.push({ id, folder, path, saved: 1000, content, file: `/data/recovered/${id}` });
      return `/data/recovered/${id}`;
    });
  recoveredDrafts: NotesApi["recoveredDrafts"] = () => this.call("recoveredDrafts", [], () => [...this.recovered]);
  forgetRecovered: NotesApi["forgetRecovered"] = (id) =>
    this.call("forgetRecovered", [id], () => {
      this.recovered = this.recovered.filter((draft) => draft.id !== id);
    });

  /** The addresses handed to the browser, oldest first. */
  readonly opened: string[] = [];

  openInBrowser: NotesApi["openInBrowser"] = (url) => this.call("openInBrowser", [url], () => void this.opened.push(url));

  // The answer's type is the interface's, so the fake cannot drift from it.
  private call<M extends Method>(method: M, args: unknown[], effect: () => Answer<M>): Promise<Answer<M>> {
    type T = Answer<M>;
    this.sent.push({ method, args });
    const failure = this.failures.get(method)?.shift();
    const run = (): Promise<T> =>
      failure !== undefined
        ? Promise.reject(commandFailure(failure.code, failure.message))
        : new Promise<T>((resolve) => resolve(effect()));
    if (!this.holds.has(method)) return run();
    return new Promise<T>((resolve, reject) => this.held.push(() => run().then(resolve, reject)));
  }
}
