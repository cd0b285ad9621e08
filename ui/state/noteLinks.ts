// Following a note's links and drawing its own images: addresses are looked
// up among the listed files of the active folder, notes and files open in the
// reader, and pictures are read through the store's asset command (so the
// 50 MiB cap and the folder's path rules hold), never fetched by address.
import { documentKind } from "../notes/documentKind";
import { type LinkAddress, LinkIndex, type LinkResolution, unresolvedMessage } from "../notes/linkTargets";
import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import type { Entry } from "./records";
import type { WorkspaceStore } from "./workspaceStore";

/** A picture ready to draw, or why there is none. */
export type Picture = { readonly src: string } | { readonly missing: string };

/**
 * Scrolls a view that shows the open note to a heading; true once done. Each
 * editor and preview registers one while it shows the note.
 */
export type HeadingRevealer = (heading: string) => boolean;

/** What the preview and the editors need to follow links and draw pictures. */
export interface LinkHost {
  /** Opens what `address` names (a heading of the open note scrolls there), or says in a notice why not. */
  follow(address: LinkAddress): void;
  /** The picture an image address names in the open note. */
  picture(address: LinkAddress): Promise<Picture>;
  /** Opens a web address in the desktop's browser, on the person's explicit choice. */
  openInBrowser(address: string): void;
  copyText(text: string): void;
  revealHeadings(revealer: HeadingRevealer): () => void;
}

export const NOT_FOUND = "not found";

// Pictures read at once, so that a note full of them does not hold up the
// store's other commands behind a queue of reads.
const READS_AT_ONCE = 2;
// Read pictures kept, newest last.
const KEPT_PICTURES = 64;
// How long a followed heading is looked for while the note opens.
const REVEAL_WAIT_MS = 8000;
const REVEAL_STEP_MS = 50;

export interface NoteLinksOptions {
  /** Copies to the clipboard; the page's own by default. */
  readonly copy?: (text: string) => void;
}

export class NoteLinks implements LinkHost {
  private indexed: { entries: readonly Entry[]; index: LinkIndex } | null = null;
  private readonly pictures = new Map<string, Promise<Picture>>();
  private readonly waiting: Array<() => void> = [];
  private reading = 0;
  private readonly revealers = new Set<HeadingRevealer>();
  private revealTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
    private readonly workspace: WorkspaceStore,
    private readonly options: NoteLinksOptions = {},
  ) {}

  /** Where `address`, written in the open note, leads. */
  resolve(address: LinkAddress): LinkResolution {
    const entries = this.workspace.getSnapshot().listing.allEntries;
    if (this.indexed?.entries !== entries) {
      this.indexed = { entries, index: new LinkIndex(entries.map((entry) => entry.path)) };
    }
    return this.indexed.index.resolve(address, this.documents.getSnapshot().note?.path ?? "");
  }

  follow(address: LinkAddress): void {
    const resolution = this.resolve(address);
    if (!resolution.found) {
      this.documents.report(unresolvedMessage(resolution));
      return;
    }
    const { path, heading } = resolution;
    const open = path === this.documents.getSnapshot().note?.path ? Promise.resolve(true) : this.workspace.openPath(path);
    void open.then((opened) => {
      if (opened && heading !== null && documentKind(path) === "markdown") this.reveal(heading);
    });
  }

  picture(address: LinkAddress): Promise<Picture> {
    const resolution = this.resolve(address);
    const folder = this.documents.getSnapshot().folder?.path;
    if (!resolution.found || !folder || documentKind(resolution.path) !== "image") {
      return Promise.resolve({ missing: NOT_FOUND });
    }
    const entry = this.indexed?.entries.find((candidate) => candidate.path === resolution.path);
    const key = `${folder}\n${resolution.path}\n${entry?.modified ?? 0}`;
    const kept = this.pictures.get(key);
    if (kept) return kept;
    const read = this.read(folder, resolution.path);
    this.pictures.set(key, read);
    if (this.pictures.size > KEPT_PICTURES) this.pictures.delete(this.pictures.keys().next().value!);
    return read;
  }

  private async read(folder: string, path: string): Promise<Picture> {
    if (this.reading >= READS_AT_ONCE) await new Promise<void>((start) => this.waiting.push(start));
    this.reading++;
    try {
      const asset = await this.api.readAsset(folder, path);
      // A data address: the page's content policy lets images come from nowhere else.
      return { src: `data:${asset.mime};base64,${asset.data}` };
    } catch (error) {
      return { missing: errorText(error) };
    } finally {
      this.reading--;
      this.waiting.shift()?.();
    }
  }

  openInBrowser(address: string): void {
    this.api.openInBrowser(address).catch((error: unknown) => this.documents.report(error));
  }

  copyText(text: string): void {
    (this.options.copy ?? copyWithPage)(text);
  }

  revealHeadings(revealer: HeadingRevealer): () => void {
    this.revealers.add(revealer);
    return () => this.revealers.delete(revealer);
  }

  // The opened note's views may still be drawing it: the heading is looked
  // for until each view that shows the note (the editor and the preview
  // beside it) has scrolled to it, once.
  private reveal(heading: string): void {
    clearTimeout(this.revealTimer);
    const until = Date.now() + REVEAL_WAIT_MS;
    const done = new Set<HeadingRevealer>();
    const attempt = () => {
      for (const revealer of this.revealers) if (!done.has(revealer) && revealer(heading)) done.add(revealer);
      const waiting = [...this.revealers].some((revealer) => !done.has(revealer));
      if ((waiting || done.size === 0) && Date.now() < until) this.revealTimer = setTimeout(attempt, REVEAL_STEP_MS);
    };
    attempt();
  }
}

// The asynchronous clipboard is not offered to pages of the app's own
// scheme; a selected text field and the copy command are.
function copyWithPage(text: string): void {
  if (navigator.clipboard?.writeText) {
    navigator.clipboard.writeText(text).catch(() => copyThroughField(text));
    return;
  }
  copyThroughField(text);
}

function copyThroughField(text: string): void {
  const field = document.createElement("textarea");
  field.value = text;
  field.setAttribute("readonly", "");
  field.style.position = "fixed";
  field.style.opacity = "0";
  const focused = document.activeElement as HTMLElement | null;
  document.body.append(field);
  field.select();
  document.execCommand("copy");
  field.remove();
  focused?.focus();
}
