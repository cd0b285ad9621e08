import { createVisualSession, type VisualSession, type VisualSessionSetup } from "../visualSession";

// Visual editors opened by a test on the real framework, in jsdom, and
// closed after it.

Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

const open: VisualSession[] = [];

export async function openSession(
  body: string,
  editable = () => true,
  more: Pick<VisualSessionSetup, "links" | "openLinkMenu" | "inputHeld"> = {},
): Promise<{ session: VisualSession; root: HTMLElement }> {
  const root = document.createElement("div");
  document.body.append(root);
  const session = await createVisualSession({ root, body, editable, onUpdate: () => undefined, ...more });
  open.push(session);
  return { session, root };
}

/** For `afterEach`. */
export async function closeSessions(): Promise<void> {
  for (const session of open.splice(0)) await session.destroy();
  document.body.replaceChildren();
}
