// A small W3C WebDriver client over fetch: just what the tests use.

const ELEMENT = "element-6066-11e4-a52f-4f735466cecf";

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

  click(element) {
    return this.command("POST", `/element/${element}/click`, {});
  }

  type(element, text) {
    return this.command("POST", `/element/${element}/value`, { text });
  }

  async screenshot() {
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  async quit() {
    try {
      await call("DELETE", this.base);
    } catch {
      // The window may already be gone.
    }
  }
}
