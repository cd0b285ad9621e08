import type { Clock } from "../findController";

/** Tasks run only when the test says so; each look at the clock moves it on by 1 ms. */
export class ManualClock implements Clock {
  private time = 0;
  private tasks: { due: number; task: () => void }[] = [];

  now(): number {
    return ++this.time;
  }

  after(ms: number, task: () => void): () => void {
    const entry = { due: this.time + ms, task };
    this.tasks.push(entry);
    return () => {
      this.tasks = this.tasks.filter((other) => other !== entry);
    };
  }

  afterFrame(task: () => void): () => void {
    return this.after(16, task);
  }

  get pending(): number {
    return this.tasks.length;
  }

  /** Runs every task, and those they schedule, moving the clock to each one's time. */
  runAll(): void {
    while (this.tasks.length > 0) {
      this.tasks.sort((a, b) => a.due - b.due);
      const next = this.tasks.shift()!;
      this.time = Math.max(this.time, next.due);
      next.task();
    }
  }
}
