import { errorText } from "./errorText";
import { failureCode } from "./failure";
import type { NotesApi } from "./notesApi";
import { newNoteContent } from "../notes/noteNames";
import { byteOrderMarkOf, diskText, lineEndingOf, normalizeText, type LineEnding } from "../notes/noteText";
import type { Folder, Note } from "./records";
import { Store } from "./store";
import type { TextEdit } from "../notes/textEdit";

export interface DocumentState {
  readonly folder: Folder | null;
  /** The record last received from a read, save or create. */
  readonly note: Note | null;
  /** The draft, normalised (LF only, no byte-order mark). */
  readonly text: string;
  /** The edit that made `text`, as an editor reported it; null when not known. */
  readonly edit: TextEdit | null;
  /** The normalised text known to be on disk for `note`. */
  readonly savedText: string;
  /** A transition is running. */
  readonly busy: boolean;
  /** A save request is in flight. */
  readonly saving: boolean;
  readonly error: string;
  /** Saving is refused until the note is reloaded or copied. */
  readonly conflict: boolean;
  /**
   * What `error` is about, so the notice offers what helps: "save" after a
   * failed save (retry), "gone" when the open note's file can no longer be
   * read under a draft (save a copy or discard), null for anything else.
   */
  readonly failure: "save" | "gone" | null;
  /**
   * The last note this app wrote (a save, a new note, a ticked task), as the
   * backend answered it: the listing takes its modified time from here, since
   * the watcher does not echo the app's own writes.
   */
  readonly lastWritten: Note | null;
}

const INITIAL_STATE: DocumentState = {
  folder: null,
  note: null,
  text: "",
  edit: null,
  savedText: "",
  busy: false,
  saving: false,
  error: "",
  conflict: false,
  failure: null,
  lastWritten: null,
};

export const AUTOSAVE_DELAY_MS = 650;

/** How long a read started ahead of opening a note stays fresh enough to open. */
const READ_AHEAD_FRESH_MS = 1000;

export const EXTERNAL_CHANGE_MESSAGE =
  "This note changed outside Fernleaf. Your draft is safe here. Save a copy or reload the disk version.";
/** The open note's file cannot be read under a draft; it names the note. */
export const unreadableNoteMessage = (path: string, error: unknown) =>
  `Cannot read this note (${path}). It may have been moved or deleted. Save your draft as a copy or discard it. ${errorText(error)}`;

/** A clean note whose file cannot be read is closed with this notice. */
export const closedNoteMessage = (path: string, error: unknown) =>
  `${path} was closed because it can no longer be read. It may have been moved or deleted. ${errorText(error)}`;

/**
 * Holds the active folder and the one open note, saves the draft a moment
 * after the last edit, and runs every change of folder or note as a
 * transition: one at a time, normally after the draft was saved.
 */
export class DocumentStore extends Store<DocumentState> {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private pending: Promise<boolean> | null = null;
  private eol: LineEnding = "\n";
  private bom = "";
  private heldEdits: (() => void) | null = null;

  constructor(
    private readonly api: NotesApi,
    private readonly delay: number = AUTOSAVE_DELAY_MS,
  ) {
    super(INITIAL_STATE);
  }

  get dirty(): boolean {
    return this.state.text !== this.state.savedText;
  }

  load(note: Note | null): void {
    this.eol = note ? lineEndingOf(note.content) : "\n";
    this.bom = note ? byteOrderMarkOf(note.content) : "";
    const text = note ? normalizeText(note.content) : "";
    this.patch({ note, text, edit: null, savedText: text, error: "", conflict: false, failure: null });
  }

  /**
   * An editor that passes its changes on a moment late (once a frame is drawn)
   * registers how to pass them on at once. The store asks for them before it
   * saves, runs a transition or compares the note with the disk, so those
   * always work on the latest text. Returns the function that unregisters.
   */
  holdEdits(flush: () => void): () => void {
    this.heldEdits = flush;
    return () => {
      if (this.heldEdits === flush) this.heldEdits = null;
    };
  }

  /** A new draft from an editor, with the edit that made it when the editor knows it. */
  edit(text: string, edit: TextEdit | null = null): void {
    if (this.state.busy) return;
    this.patch({ text, edit: edit?.after === text ? edit : null });
    this.cancelTimer();
    // While an error or conflict is shown, typing never starts a save by itself.
    if (!this.state.conflict && this.state.error === "") this.armTimer();
  }

  report(error: unknown): void {
    this.patch({ error: errorText(error), failure: null });
  }

  clearError(): void {
    this.patch({ error: "", failure: null });
  }

  /** The draft as it goes to disk: the note's own line endings and byte-order mark. */
  serialized(): string {
    return diskText(this.state.text, this.eol, this.bom);
  }

  async save(): Promise<boolean> {
    this.heldEdits?.();
    this.cancelTimer();
    if (this.pending) {
      // A save requested meanwhile writes the newer text once this one is done.
      return (await this.pending) ? this.save() : false;
    }
    const { folder, note, text, conflict } = this.state;
    if (conflict) return false;
    if (this.draftWritten() || !folder || !note) return true;

    this.patch({ saving: true, error: "", failure: null });
    const request = this.api.save(folder.path, { ...note, content: this.serialized() });
    // The outcome is recorded before anyone waiting on `pending` resumes, so
    // they all see the new record and no save in flight.
    const pending = request.then(
      (saved) => {
        this.patch({ note: saved, savedText: text, saving: false, lastWritten: saved });
        return this.finishSave(true);
      },
      (error: unknown) => {
        const message = errorText(error);
        const conflict = failureCode(error) === "conflict";
        this.patch({ saving: false, error: message, conflict, failure: conflict ? null : "save" });
        return this.finishSave(false);
      },
    );
    this.pending = pending;
    return pending;
  }

  /** No note is open, or its draft is the text last written. */
  private draftWritten(): boolean {
    const { folder, note, text, savedText } = this.state;
    return text === savedText || !folder || !note;
  }

  /** What `save` would answer true at once for, without a write. */
  private nothingToSave(): boolean {
    return this.pending === null && !this.state.conflict && this.draftWritten();
  }

  private finishSave(ok: boolean): boolean {
    this.pending = null;
    // Typed while the request was in flight: that text gets its own save.
    if (ok && this.dirty) this.armTimer();
    return ok;
  }

  /**
   * Runs `body` as the one running operation. Refused, not queued, while
   * another runs; with `saveFirst`, refused when the draft cannot be saved.
   */
  async transition(body: () => unknown, saveFirst = true): Promise<boolean> {
    if (this.state.busy) return false;
    // Before `busy`, which makes the store ignore edits.
    this.heldEdits?.();
    this.patch({ busy: true });
    this.cancelTimer();
    try {
      // With nothing to save the body starts at once: its request leaves
      // before the page draws the busy state.
      if (saveFirst && !this.nothingToSave() && !(await this.save())) return false;
      // A body may answer false for a refusal it has already explained.
      return (await body()) !== false;
    } catch (error) {
      this.report(error);
      return false;
    } finally {
      this.patch({ busy: false });
    }
  }

  restore(): Promise<boolean> {
    return this.transition(async () => {
      this.patch({ folder: await this.api.restore() });
    });
  }

  choose(): Promise<boolean> {
    return this.transition(async () => {
      const folder = await this.api.choose();
      if (!folder) return;
      this.patch({ folder });
      this.load(null);
    });
  }

  switchWorkspace(path: string): Promise<boolean> {
    return this.transition(async () => {
      this.patch({ folder: await this.api.switchWorkspace(path) });
      this.load(null);
    });
  }

  /**
   * A folder the backend has already made active, asked from outside the
   * page (a folder named on the command line). The old folder no longer
   * takes saves, so a draft not on disk is kept aside, as when quitting.
   */
  adopt(folder: Folder): Promise<boolean> {
    return this.transition(async () => {
      await this.pending;
      const { folder: old, note, text, savedText, conflict } = this.state;
      if (old?.path === folder.path) return;
      if (old && note && (text !== savedText || conflict)) await this.api.keepDraft(old.path, note.path, this.serialized());
      this.patch({ folder });
      this.load(null);
    }, false);
  }

  forgetWorkspace(path: string): Promise<boolean> {
    return this.transition(async () => {
      await this.api.forgetWorkspace(path);
      if (this.state.folder?.path !== path) return;
      this.patch({ folder: null });
      this.load(null);
    });
  }

  /**
   * Starts reading `path` before it is opened: a note is pressed a moment
   * before the click that opens it, and opening it soon after takes this read
   * instead of waiting for one of its own.
   */
  readAhead(path: string): void {
    const { folder, busy, note } = this.state;
    if (!folder || busy || note?.path === path) return;
    const read = this.api.read(folder.path, path);
    // A failed read ahead is only a read that opening makes again.
    read.catch(() => undefined);
    this.readingAhead = { folder: folder.path, path, at: Date.now(), read };
  }

  private readingAhead: { folder: string; path: string; at: number; read: Promise<Note> } | null = null;

  /** A read ahead is not opened (its file may have changed since). */
  forgetReadAhead(): void {
    this.readingAhead = null;
  }

  /** The read started ahead for `path` if it is fresh; one read is taken once. */
  private readAheadOf(folder: string, path: string): Promise<Note> | null {
    const ahead = this.readingAhead;
    this.readingAhead = null;
    if (!ahead || ahead.folder !== folder || ahead.path !== path || Date.now() - ahead.at > READ_AHEAD_FRESH_MS) return null;
    return ahead.read.catch(() => this.api.read(folder, path));
  }

  open(path: string): Promise<boolean> {
    return this.transition(async () => {
      const { folder } = this.state;
      if (!folder) return;
      try {
        this.load(await (this.readAheadOf(folder.path, path) ?? this.api.read(folder.path, path)));
      } catch (error) {
        // The notice names the file, which may not be the one still open.
        throw `Could not open ${path}: ${errorText(error)}`;
      }
    });
  }

  /**
   * A new note, or (copy) the draft kept under a new name; a copy works in
   * conflict. A failure to create is kept in `createError` for the dialog
   * that asked, not shown in the notice, which keeps what it showed.
   */
  create(path: string, copy = false): Promise<boolean> {
    return this.createNote(path, () => (copy ? this.serialized() : newNoteContent(path)), !copy);
  }

  /** A kept draft written back as a new note of the active folder, which then opens. */
  createWithContent(path: string, content: string): Promise<boolean> {
    return this.createNote(path, () => content, true);
  }

  private async createNote(path: string, content: () => string, saveFirst: boolean): Promise<boolean> {
    this.createError = "";
    this.createFailure = null;
    return this.transition(async () => {
      const { folder } = this.state;
      if (!folder) return;
      await this.pending;
      let created: Note;
      try {
        created = await this.api.create(folder.path, path, content());
      } catch (error) {
        this.createError = errorText(error);
        this.createFailure = error;
        return false;
      }
      this.patch({ lastWritten: created });
      this.load(created);
    }, saveFirst);
  }

  /** Why the last `create` failed, for the dialog; empty when it did not fail there. */
  createError = "";
  /** The failure itself, for deciding on its code. */
  createFailure: unknown = null;

  /**
   * A note this app has just written outside the editor (a task ticked). The
   * open note, when it is that one and holds no unsaved change, takes the
   * written text at once; nothing is read again.
   */
  written(note: Note): void {
    this.patch({ lastWritten: note });
    const open = this.state.note;
    if (!open || open.path !== note.path || this.dirty || this.state.conflict) return;
    this.load(note);
  }

  /**
   * This app renamed, moved or deleted files: the open note follows to where
   * `place` says it is now, keeping its draft, or closes when it is gone.
   * Its bytes did not change, so its revision still holds. Runs inside a
   * transition, after the draft was saved.
   */
  followFiles(place: (path: string) => string | null): void {
    const { note } = this.state;
    if (!note) return;
    const path = place(note.path);
    if (path === null) this.load(null);
    else if (path !== note.path) this.patch({ note: { ...note, path } });
  }

  /** Resolves once no transition or save runs, or after `limitMs`, whichever comes first. */
  async idle(limitMs = 5000): Promise<void> {
    const deadline = Date.now() + limitMs;
    while ((this.state.busy || this.pending) && Date.now() < deadline) {
      await new Promise((resume) => setTimeout(resume, 25));
    }
  }

  /** Closes the open note without saving, after the user confirmed it. */
  discardDraft(): Promise<boolean> {
    return this.transition(async () => {
      await this.pending;
      this.load(null);
    }, false);
  }

  /** Discards the draft and reads the open note again. */
  reload(): Promise<boolean> {
    return this.transition(async () => {
      await this.pending;
      const { folder, note } = this.state;
      if (folder && note) this.load(await this.api.read(folder.path, note.path));
    }, false);
  }

  close(body: () => unknown): Promise<boolean> {
    return this.transition(body);
  }

  closeDocument(): Promise<boolean> {
    return this.transition(() => this.load(null));
  }

  /**
   * Compares the open note with the disk. Not a transition: it may run while
   * the user types, so it re-checks everything after its read.
   */
  async syncExternal(): Promise<void> {
    if (this.state.busy) return;
    this.heldEdits?.();
    await this.pending;
    const { folder, note } = this.state;
    if (!folder || !note || this.state.busy) return;

    let disk: Note;
    try {
      disk = await this.api.read(folder.path, note.path);
    } catch (error) {
      this.heldEdits?.();
      if (this.state.note !== note || this.state.busy) return;
      this.cancelTimer();
      if (this.dirty) {
        // The draft stays; saving a copy or discarding it lets the user go on.
        this.patch({ conflict: true, error: unreadableNoteMessage(note.path, error), failure: "gone" });
      } else {
        // Nothing would be lost: close it rather than trap the user in a note that cannot be saved.
        this.load(null);
        this.patch({ error: closedNoteMessage(note.path, error) });
      }
      return;
    }

    // What was typed while the disk was read counts too.
    this.heldEdits?.();
    // The record is compared by identity: every save or load replaces it.
    if (this.state.busy || this.state.note !== note || this.pending) return;
    if (disk.revision === note.revision) return;
    if (this.dirty && normalizeText(disk.content) !== this.state.text) {
      // Both sides changed: the draft stays, saving waits for the user.
      this.cancelTimer();
      this.patch({ conflict: true, error: EXTERNAL_CHANGE_MESSAGE });
      return;
    }
    // A clean draft follows the disk; so does one the disk has caught up with.
    this.load(disk);
  }

  private armTimer(): void {
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.save();
    }, this.delay);
  }

  private cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
