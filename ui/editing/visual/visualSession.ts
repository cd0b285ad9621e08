// The visual editor itself: Milkdown over ProseMirror, with the application's
// schema overrides, views and change listener. This module and the framework
// load only when a note is first opened in the visual editor.

import {
  commandsCtx,
  defaultValueCtx,
  Editor,
  editorStateOptionsCtx,
  editorViewCtx,
  editorViewOptionsCtx,
  prosePluginsCtx,
  remarkStringifyOptionsCtx,
  rootCtx,
  schemaCtx,
  serializerCtx,
} from "@milkdown/kit/core";
import type { Ctx } from "@milkdown/kit/ctx";
import { clipboard } from "@milkdown/kit/plugin/clipboard";
import { history, redoCommand, undoCommand } from "@milkdown/kit/plugin/history";
import {
  commonmark,
  createCodeBlockCommand,
  codeBlockAttr,
  headingIdGenerator,
  inlineCodeAttr,
  syncHeadingIdPlugin,
  syncListOrderPlugin,
  toggleEmphasisCommand,
  toggleInlineCodeCommand,
  toggleStrongCommand,
  turnIntoTextCommand,
  wrapInBlockquoteCommand,
  wrapInBulletListCommand,
  wrapInHeadingCommand,
  wrapInOrderedListCommand,
} from "@milkdown/kit/preset/commonmark";
import {
  addColAfterCommand,
  addRowAfterCommand,
  gfm,
  insertTableCommand,
  toggleStrikethroughCommand,
} from "@milkdown/kit/preset/gfm";
import { EditorState, Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { Node } from "@milkdown/kit/prose/model";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $ctx, $prose } from "@milkdown/kit/utils";
import type { FindTarget } from "../find/findTarget";
import type { FormatAction } from "./formatAction";
import { ImagePlaceholderView } from "./ImagePlaceholderView";
import { applyLink } from "./linkAction";
import { linkMarkView } from "./linkMarkView";
import { listOrderPlugin } from "./listOrderPlugin";
import { EDITOR_DESCRIPTION, escapeThenTab } from "../leavingEditors";
import { OFFSCREEN_FROM_SIZE, offscreenBlocksPlugin } from "./offscreenBlocks";
import { keptBlocksPlugin, markKept } from "./keptBlocks";
import { afterNextFrame } from "../afterNextFrame";
import { LaterBlocks, OPENING } from "./laterBlocks";
import { KeptSource } from "./keptSource";
import { type ReadBody, readMarkdown } from "./markdownReader";
import { readOffThread } from "./readOffThread";
import { codeBlockWithMeta, imageWithTextAttributes, paragraphWithLineBreaks } from "./schemaOverrides";
import { SourceKeepingWriter } from "./sourceKeepingWriter";
import { type WritingStyle, writingStyleOf } from "./sourceStyle";
import { syncSelectionFromDom } from "./selectionRepair";
import { TaskItemView } from "./TaskItemView";
import { followOnModClick, revealHeadingInEditor, webLinkMenuOn } from "./followedLinks";
import { WikiLinkView, wikiLinkSchema } from "./wikiLinkNode";
import type { LinkHost } from "../../state/noteLinks";
import { toggleTaskList } from "./taskListToggle";
import { toolbarStateOf, type ToolbarState } from "./toolbarState";
import { findHighlightPlugin, VisualFindTarget } from "./visualFind";

export interface VisualSessionSetup {
  /** An empty element in the scroll area; the editor is built inside it. */
  readonly root: HTMLElement;
  /** The note's Markdown without its front matter. */
  readonly body: string;
  readonly editable: () => boolean;
  /**
   * True while the note takes no edits (it is being saved, or another note
   * opens): the editor refuses changes but stays editable, as turning a long
   * note read-only and back makes the browser restyle all of it.
   */
  readonly inputHeld?: () => boolean;
  /** Every update of the editor view; `docChanged` when the document is a new one. */
  readonly onUpdate: (docChanged: boolean) => void;
  /** True once the view that asked for the editor is gone: the rest of the work is skipped. */
  readonly cancelled?: () => boolean;
  /** Follows links on Ctrl+click and draws the note's own pictures. */
  readonly links?: LinkHost;
  /** Shows a web link's menu where the right-click was. */
  readonly openLinkMenu?: (event: MouseEvent, address: string) => void;
}

const CANCELLED = "The visual editor was closed while it opened.";

export interface VisualSession {
  /** The ProseMirror view the editor draws into. */
  readonly view: EditorView;
  toolbarState(): ToolbarState;
  /** The document as Markdown: the note's own text, changed only where the person changed it. */
  serializeBody(): string;
  /** The body as last read from outside, with where each of its blocks was written. */
  keptSource(): KeptSource;
  /** Settles once the editor holds the whole note: a long note opens on its first blocks and takes in the rest after. */
  whole(): Promise<void>;
  /** Top-level nodes shown but not edited, because the editor could not write them back alike. */
  blocksKeptAsWritten(): ReadonlySet<Node>;
  run(action: FormatAction): boolean;
  /** The editor as the find bar searches and replaces in it. */
  findTarget(): FindTarget;
  repairSelection(): void;
  focus(): void;
  /** New content from outside: a fresh editor state, so undo starts afresh. */
  replaceBody(body: string): void;
  setEditable(editable: () => boolean): void;
  destroy(): Promise<void>;
}

// Two of the preset's plugins walk the whole document after every transaction:
// one gives headings ids (which are not made here, see below), the other keeps
// ordered lists' labels in step, which `listOrderPlugin` does for the changed
// blocks only.
const COMMONMARK = commonmark.filter((plugin) => plugin !== syncHeadingIdPlugin && plugin !== syncListOrderPlugin);

const CONTENT_ATTRIBUTES = {
  role: "textbox",
  "aria-label": "Visual editor",
  "aria-description": EDITOR_DESCRIPTION,
  "aria-multiline": "true",
  spellcheck: "true",
};

/** The writer of the body last read from outside, which knows where each of its blocks came from. */
export const keptWriterSlice = $ctx<SourceKeepingWriter | null, "fernleafKeptWriter">(null, "fernleafKeptWriter");

/**
 * The Markdown writer's options, the very object it reads on every writing:
 * a note's spellings are put in when its blocks are first written, not while
 * it opens (finding them reads the whole text).
 */
const writerOptionsSlice = $ctx<Record<string, unknown>, "fernleafWriterOptions">({}, "fernleafWriterOptions");

const STYLE_OPTIONS: readonly (keyof WritingStyle)[] = ["bullet", "bulletOther", "bulletOrdered", "rule", "fence"];

function keptWriterFor(ctx: Ctx, body: string, read: ReadBody): SourceKeepingWriter {
  const schema = ctx.get(schemaCtx);
  const serialize = ctx.get(serializerCtx);
  const options = ctx.get(writerOptionsSlice.key);
  let styled = false;
  const inNoteStyle = (doc: Node) => {
    if (!styled) {
      for (const option of STYLE_OPTIONS) delete options[option];
      Object.assign(options, writingStyleOf(body));
      styled = true;
    }
    return serialize(doc);
  };
  return new SourceKeepingWriter(new KeptSource(body, read, schema), inNoteStyle, schema.topNodeType);
}

/** A long note's blocks still to be added to the editor, once it opened on its first ones. */
export interface Opening {
  later: LaterBlocks | null;
}

/** Adds a long note's blocks not added yet, before the editor is used as a whole. */
function addLaterBlocks(opening: Opening): false {
  opening.later?.addAll();
  return false;
}

/**
 * The framework's editor with the application's presets, overrides, views and
 * change listener, showing `read`, what the reader made of the setup's body.
 */
export function buildEditor(setup: VisualSessionSetup, read: ReadBody, opening: Opening = { later: null }): Editor {
  const changeListener = $prose(
    () =>
      new Plugin({
        key: new PluginKey("fernleaf-change-listener"),
        view: () => ({
          update: (view, previous) => setup.onUpdate(view.state.doc !== previous.doc && !opening.later?.adding),
        }),
      }),
  );
  const offscreenBlocks = $prose((ctx) => offscreenBlocksPlugin(ctx.get(schemaCtx), () => opening.later !== null));
  const keptBlocks = $prose((ctx) => keptBlocksPlugin((node) => !!ctx.get(keptWriterSlice.key)?.keptAsWritten(node)));
  const findHighlights = $prose(() => findHighlightPlugin());
  const held = () => setup.inputHeld?.() === true;
  const heldInput = $prose(
    () =>
      new Plugin({
        key: new PluginKey("fernleaf-held-input"),
        filterTransaction: (tr) => !tr.docChanged || !held(),
      }),
  );
  // Typing is stopped before the browser changes the page; anything else that
  // would change the note is refused by the plugin above.
  const holdTyping = (event: Event) => {
    if (!held()) return false;
    event.preventDefault();
    return true;
  };
  const repairThenProceed = (view: EditorView) => {
    syncSelectionFromDom(view);
    return false;
  };
  // Handled without a default prevented: the browser moves the focus on, no list item is indented.
  const leaves = escapeThenTab();
  return Editor.make()
    .config((ctx) => {
      ctx.set(rootCtx, setup.root);
      // The document is the one read already, with where each block came from.
      ctx.set(defaultValueCtx, "");
      ctx.update(editorStateOptionsCtx, (previous) => (options) => {
        const writer = keptWriterFor(ctx, setup.body, read);
        ctx.set(keptWriterSlice.key, writer);
        const { opening: doc, later } = LaterBlocks.split(writer.kept);
        opening.later = later;
        return previous({ ...options, doc });
      });
      const writerOptions = { ...ctx.get(remarkStringifyOptionsCtx) };
      ctx.set(writerOptionsSlice.key, writerOptions);
      ctx.set(remarkStringifyOptionsCtx, writerOptions);
      // No element ids made from a note's headings: nothing links to them, and
      // they could collide with the page's own.
      ctx.set(headingIdGenerator.key, () => "");
      // Spelling is checked in prose, not in code.
      ctx.set(codeBlockAttr.key, () => ({ pre: { spellcheck: "false" }, code: {} }));
      ctx.set(inlineCodeAttr.key, () => ({ spellcheck: "false" }));
      ctx.update(editorViewOptionsCtx, (previous) => ({
        ...previous,
        editable: setup.editable,
        attributes: CONTENT_ATTRIBUTES,
        nodeViews: {
          image: (node) => new ImagePlaceholderView(node, setup.links),
          wiki_link: (node) => new WikiLinkView(node, setup.links),
          list_item: (node, view, getPos) => new TaskItemView(node, view, getPos),
        },
        markViews: { link: (mark) => linkMarkView(mark) },
        handleDOMEvents: {
          keydown: (view, event) => addLaterBlocks(opening) || leaves(event) || repairThenProceed(view),
          beforeinput: (view, event) => holdTyping(event) || addLaterBlocks(opening) || repairThenProceed(view),
          paste: () => addLaterBlocks(opening),
          cut: () => addLaterBlocks(opening),
          copy: () => addLaterBlocks(opening),
          drop: () => addLaterBlocks(opening),
          click: followOnModClick(setup.links),
          contextmenu: webLinkMenuOn(setup.openLinkMenu),
        },
      }));
    })
    .use(keptWriterSlice)
    .use(writerOptionsSlice)
    .use(COMMONMARK)
    .use(listOrderPlugin)
    .use(codeBlockWithMeta)
    .use(paragraphWithLineBreaks)
    .use(imageWithTextAttributes)
    .use(wikiLinkSchema)
    .use(offscreenBlocks)
    .use(keptBlocks)
    .use(findHighlights)
    .use(heldInput)
    .use(gfm)
    .use(history)
    .use(clipboard)
    .use(changeListener);
}

export async function createVisualSession(setup: VisualSessionSetup): Promise<VisualSession> {
  if (setup.cancelled?.()) throw new Error(CANCELLED);
  // A long note opens on its first blocks as soon as they are read.
  const read = await readOffThread(setup.body, setup.body.length >= OFFSCREEN_FROM_SIZE ? OPENING : undefined);
  if (setup.cancelled?.()) throw new Error(CANCELLED);
  const opening: Opening = { later: null };
  const editor = buildEditor(setup, read, opening);
  await editor.create();
  try {
    if (setup.cancelled?.()) throw new Error(CANCELLED);
    return new MilkdownSession(editor.ctx, editor, setup.links, opening);
  } catch (error) {
    await editor.destroy().catch(() => undefined);
    throw error;
  }
}

/**
 * Where the browser has no scroll anchoring (WebKit), ProseMirror keeps the
 * viewport steady by hit-testing the page before and after every update, up
 * to a hundred times when the note is scrolled; on a long note that costs far
 * more than the keystroke. Edits happen at the caret, which stays in view, and
 * outside text starts a fresh state, so the editor is told the browser anchors.
 */
function skipScrollAnchoring(view: EditorView): void {
  if (view.dom.style.overflowAnchor == null) {
    Object.defineProperty(view.dom.style, "overflowAnchor", { value: "auto", configurable: true });
  }
}

// The background check of which blocks are kept as written takes slices this
// long, with the window's other work between them.
const CHECK_SLICE_MS = 8;

class MilkdownSession implements VisualSession {
  private destroyed = false;
  private readonly stopRevealing: (() => void) | undefined;

  constructor(
    private readonly ctx: Ctx,
    private readonly editor: Editor,
    links: LinkHost | undefined,
    private readonly opening: Opening,
  ) {
    skipScrollAnchoring(this.view);
    // The check marks the blocks of the whole note, so it waits for them all.
    if (opening.later) opening.later.start(this.view, () => this.markKeptBlocksInBackground());
    else this.markKeptBlocksInBackground();
    this.stopRevealing = links?.revealHeadings((heading) => {
      addLaterBlocks(this.opening);
      return revealHeadingInEditor(this.view, heading);
    });
  }

  /**
   * Finds the blocks kept as written, a slice at a time once the editor is
   * drawn, and marks them; a note read again starts over.
   */
  private markKeptBlocksInBackground(): void {
    const writer = this.writer;
    const slice = () => {
      if (this.destroyed || this.ctx.get(keptWriterSlice.key) !== writer) return;
      const found = writer.checkUntil(performance.now() + CHECK_SLICE_MS);
      if (found === null) return;
      markKept(this.view, found);
      setTimeout(slice, 0);
    };
    afterNextFrame(slice);
  }

  private get writer(): SourceKeepingWriter {
    const writer = this.ctx.get(keptWriterSlice.key);
    if (!writer) throw new Error("The note was not read.");
    return writer;
  }

  keptSource(): KeptSource {
    return this.writer.kept;
  }

  whole(): Promise<void> {
    return this.opening.later?.added ?? Promise.resolve();
  }

  blocksKeptAsWritten(): ReadonlySet<Node> {
    return this.writer.unfaithfulNodes();
  }

  get view(): EditorView {
    return this.ctx.get(editorViewCtx);
  }

  toolbarState(): ToolbarState {
    return toolbarStateOf(this.view.state);
  }

  serializeBody(): string {
    addLaterBlocks(this.opening);
    return this.writer.markdown(this.view.state.doc);
  }

  run(action: FormatAction): boolean {
    const commands = this.ctx.get(commandsCtx);
    switch (action.kind) {
      case "heading":
        return action.level >= 1
          ? commands.call(wrapInHeadingCommand.key, action.level)
          : commands.call(turnIntoTextCommand.key);
      case "bold":
        return commands.call(toggleStrongCommand.key);
      case "italic":
        return commands.call(toggleEmphasisCommand.key);
      case "strike":
        return commands.call(toggleStrikethroughCommand.key);
      case "code":
        return commands.call(toggleInlineCodeCommand.key);
      case "bulletList":
        return commands.call(wrapInBulletListCommand.key);
      case "orderedList":
        return commands.call(wrapInOrderedListCommand.key);
      case "taskList":
        return toggleTaskList(this.ctx, this.view);
      case "quote":
        return commands.call(wrapInBlockquoteCommand.key);
      case "codeBlock":
        return commands.call(createCodeBlockCommand.key, "");
      case "table":
        return commands.call(insertTableCommand.key, { row: 3, col: 3 });
      case "undo":
        return commands.call(undoCommand.key);
      case "redo":
        return commands.call(redoCommand.key);
      case "addRow":
        return commands.call(addRowAfterCommand.key);
      case "addColumn":
        return commands.call(addColAfterCommand.key);
      case "link":
        return applyLink(this.ctx, this.view, action.address);
    }
  }

  findTarget(): FindTarget {
    return new VisualFindTarget(
      this.view,
      (block) => this.writer.keptAsWritten(block),
      () => addLaterBlocks(this.opening),
    );
  }

  repairSelection(): void {
    syncSelectionFromDom(this.view);
  }

  focus(): void {
    this.view.focus();
  }

  replaceBody(body: string): void {
    this.opening.later?.stop();
    this.opening.later = null;
    const writer = keptWriterFor(this.ctx, body, readMarkdown(body));
    this.ctx.set(keptWriterSlice.key, writer);
    const options = { schema: this.ctx.get(schemaCtx), doc: writer.kept.doc, plugins: this.ctx.get(prosePluginsCtx) };
    this.view.updateState(EditorState.create(options));
    this.markKeptBlocksInBackground();
  }

  setEditable(editable: () => boolean): void {
    this.view.setProps({ editable });
  }

  async destroy(): Promise<void> {
    this.destroyed = true;
    this.opening.later?.stop();
    this.stopRevealing?.();
    await this.editor.destroy();
  }
}
