// A small W3C WebDriver client over fetch: just what the tests use.

const ELEMENT = "element-6066-11e4-a52f-4f735466cecf";

// WebDriver codes of the keys that have no character of their own.
export const KEY = { control: "\uE009", shift: "\uE008", home: "\uE011", end: "\uE010", enter: "\uE007", escape: "\uE00C", pageDown: "\uE00F" };

export class WebDriverError extends Error {}

async function call(method, url, body) {
  const response = await fetch(url, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const reply = await response.json();
  if (!response.ok) {
    throw new WebDriverError(`${method} ${url}: ${reply.value?.error}: ${reply.value?.message}`);
  }
  return reply.value;
}

export class Session {
  static async create(driverUrl, capabilities) {
    const value = await call("POST", `${driverUrl}/session`, { capabilities: { alwaysMatch: capabilities } });
    return new Session(`${driverUrl}/session/${value.sessionId}`);
  }

  constructor(base) {
    this.base = base;
  }

  command(method, path, body) {
    return call(method, `${this.base}${path}`, body);
  }

  // Runs `body` (a function body using `arguments`) in the page.
  execute(body, ...args) {
    return this.command("POST", "/execute/sync", { script: body, args });
  }

  // The last argument passed to `body` is the callback that ends the script.
  executeAsync(body, ...args) {
    return this.command("POST", "/execute/async", { script: body, args });
  }

  title() {
    return this.command("GET", "/title");
  }

  async find(css) {
    const value = await this.command("POST", "/element", { using: "css selector", value: css });
    return value[ELEMENT] ?? Object.values(value)[0];
  }

  // Finds the first element whose XPath matches, e.g. a button by its text.
  async findByXPath(xpath) {
    const value = await this.command("POST", "/element", { using: "xpath", value: xpath });
    return value[ELEMENT] ?? Object.values(value)[0];
  }

  click(element) {
    return this.command("POST", `/element/${element}/click`, {});
  }

  type(element, text) {
    return this.command("POST", `/element/${element}/value`, { text });
  }

  // Presses keys on whatever has the keyboard focus, as a person would: each
  // entry of `keys` is a character or a WebDriver key code (e.g. "\uE009" for
  // Control), pressed in order and released in reverse order.
  async press(...keys) {
    const down = keys.map((value) => ({ type: "keyDown", value }));
    const up = keys.toReversed().map((value) => ({ type: "keyUp", value }));
    await this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: [...down, ...up] }] });
    await this.command("DELETE", "/actions");
  }

  // Types `text` one key at a time into whatever has the keyboard focus.
  async typeKeys(text) {
    const actions = [...text].flatMap((value) => [
      { type: "keyDown", value },
      { type: "keyUp", value },
    ]);
    await this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.command("DELETE", "/actions");
  }

  async quit() {
    try {
      await call("DELETE", this.base);
    } catch {
      // The window may already be gone.
    }
  }
}
