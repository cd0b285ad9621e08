import { useLayoutEffect, useRef, type MouseEvent } from "react";
import { patchBlocks, type ShownPreview } from "./previewPatch";
import { PreviewRenderer } from "./previewRenderer";
import type { TextEdit } from "../../notes/textChange";
import type { LinkHost } from "../../state/noteLinks";
import { drawPictures, followedLinkAt, revealHeadingIn, webLinkAt } from "../links/linkElements";
import { LinkMenu, useLinkMenu } from "../links/LinkMenu";

/**
 * The inert rendering of a note. Only the top-level blocks that changed are
 * replaced; a long note is rendered off the typing path and catches up as
 * soon as its latest text is rendered. With `links`, a click on a link to a
 * file of the folder opens it, and the note's own pictures are drawn once
 * the text is shown.
 */
export function MarkdownPreview({ text, edit = null, links }: { text: string; edit?: TextEdit | null; links?: LinkHost }) {
  const host = useRef<HTMLElement>(null);
  const renderer = useRef<PreviewRenderer | null>(null);
  const menu = useLinkMenu();
  const linkHost = useRef(links);
  linkHost.current = links;

  useLayoutEffect(() => {
    let shown: ShownPreview = [];
    let drawing: ReturnType<typeof setTimeout> | undefined;
    host.current?.replaceChildren();
    const preview = new PreviewRenderer((blocks) => {
      if (!host.current) return;
      shown = patchBlocks(host.current, shown, blocks);
      // Pictures come after the text is on screen, never on the typing path.
      if (linkHost.current && !drawing) {
        drawing = setTimeout(() => {
          drawing = undefined;
          if (host.current && linkHost.current) drawPictures(host.current, linkHost.current);
        });
      }
    });
    renderer.current = preview;
    return () => {
      clearTimeout(drawing);
      preview.dispose();
      renderer.current = null;
    };
  }, []);

  useLayoutEffect(
    () => links?.revealHeadings((heading) => !!host.current && revealHeadingIn(host.current, heading)),
    [links],
  );

  useLayoutEffect(() => {
    renderer.current?.render(text, edit);
    // The edit comes with its text: a new edit always brings a new text.
  }, [text]);

  const onClick = (event: MouseEvent) => {
    const address = links && followedLinkAt(event.target);
    if (!address) return;
    event.preventDefault();
    links.follow(address);
  };
  const onContextMenu = (event: MouseEvent) => {
    const address = links && webLinkAt(event.target);
    if (address) menu.openAt(event, address);
  };

  return (
    <>
      <article className="markdown-preview" ref={host} onClick={onClick} onContextMenu={onContextMenu} />
      {menu.place && links && <LinkMenu place={menu.place} links={links} close={menu.close} />}
    </>
  );
}
