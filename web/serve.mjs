// Serves a folder to this machine only (127.0.0.1), for trying the browser
// build and for the browser test:
//
//   node web/serve.mjs [--port N] [FOLDER]     (default: port 8000, build/web)
//
// Port 0 takes any free port. Once it listens it prints one line,
// "serving FOLDER at http://127.0.0.1:PORT/", which the browser test reads.
// Only files inside FOLDER are served, and only to GET and HEAD.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

function parseArguments(argv) {
  const options = { port: 8000, folder: 'build/web' };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--port' && i + 1 < argv.length) {
      options.port = Number(argv[++i]);
    } else if (argv[i].startsWith('--')) {
      throw new Error(`unknown option ${argv[i]}`);
    } else {
      options.folder = argv[i];
    }
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error('--port needs a number from 0 to 65535');
  }
  return options;
}

// The file a request names, or null when the name leaves the folder or is not a plain path.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) {
    return null;
  }
  const file = path.resolve(root, '.' + path.posix.normalize(name));
  const inside = path.relative(root, file);
  if (inside.startsWith('..') || path.isAbsolute(inside)) {
    return null;
  }
  return name.endsWith('/') ? path.join(file, 'index.html') : file;
}

function reply(response, code, text) {
  response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text + '\n');
}

export function serve(folder, port) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      reply(response, 405, 'only GET and HEAD');
      return;
    }
    const file = fileFor(root, request.url);
    if (file === null) {
      reply(response, 400, 'bad path');
      return;
    }
    let info;
    try {
      info = await stat(file);
    } catch {
      reply(response, 404, 'not found');
      return;
    }
    if (!info.isFile()) {
      reply(response, 404, 'not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  try {
    const options = parseArguments(process.argv.slice(2));
    const server = await serve(options.folder, options.port);
    console.log(`serving ${options.folder} at http://127.0.0.1:${server.address().port}/`);
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(2);
  }
}
