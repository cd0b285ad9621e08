// A local web server that answers every request with nothing and notes its
// path: pages and notes point their addresses at it, and a test checks that
// nothing was fetched.

import { createServer } from "node:http";

export async function recordRequests() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.end("");
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { origin: `http://127.0.0.1:${server.address().port}`, requests, close: () => server.close() };
}
