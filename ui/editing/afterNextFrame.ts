/** Runs `task` once the browser has drawn the next frame. */
export type AfterFrame = (task: () => void) => void;

// A window that draws no frames (hidden) still runs the task after this long.
const NO_FRAME_WAIT_MS = 100;

export const afterNextFrame: AfterFrame = (task) => {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    task();
  };
  // The message is handled after the frame that the animation callback precedes is drawn.
  if (typeof requestAnimationFrame === "function") {
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = run;
      channel.port2.postMessage(null);
    });
  }
  setTimeout(run, NO_FRAME_WAIT_MS);
};
