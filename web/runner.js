// window.lineConstants: the command line, run in the page.
//
// run(args, files) runs line-constants with `args` as the command line takes
// them, the `files` (a map of names to texts) in a fresh working folder of
// the module's memory, and gives {status, stdout, stderr} byte for byte as
// the program writes them. A file named "-" is standard input. Everything
// the page computes goes through here, as the command line does.
(function () {
  'use strict';

  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');

  // The runs' folders, each run's own and removed after it: the runner
  // writes, reads and removes nothing outside its run's folder.
  const RUNS = '/runs';
  // The most of one output stream the page holds: beyond it the stream is
  // cut, which the run reports as an error, never as a result. A text of the
  // output must fit in one of the browser's strings (2^29 - 24 characters in
  // Chromium), with room for the copies made on its way.
  const OUTPUT_LIMIT = 256 * 1024 * 1024;

  // A stream's bytes as they come, a byte at a time, in a buffer that grows
  // by doubling up to OUTPUT_LIMIT; past it, a write fails (the program sees
  // an I/O error) and the stream is marked as cut.
  class Bytes {
    constructor() {
      this.buffer = new Uint8Array(4096);
      this.length = 0;
      this.cut = false;
    }
    push(byte) {
      if (this.length === this.buffer.length) {
        if (this.length >= OUTPUT_LIMIT) {
          this.cut = true;
          throw new Error('the output is larger than the page holds');
        }
        const grown = new Uint8Array(Math.min(2 * this.buffer.length, OUTPUT_LIMIT));
        grown.set(this.buffer);
        this.buffer = grown;
      }
      this.buffer[this.length++] = byte;
    }
    append(bytes) {
      for (let i = 0; i < bytes.length && !this.cut; i++) {
        try {
          this.push(bytes[i]);
        } catch (error) {
          break;
        }
      }
    }
    bytes() {
      return this.buffer.slice(0, this.length);
    }
  }

  let module = null;
  let input = new Uint8Array(0);
  let inputAt = 0;
  let output = new Bytes();
  let errors = new Bytes();
  let runs = 0;

  const ready = createLineConstants({
    // The module's standard streams, a byte at a time, so that nothing is
    // split into lines or lost between runs.
    preRun: [
      (m) =>
        m.FS.init(
          () => (inputAt < input.length ? input[inputAt++] : null),
          (byte) => {
            if (byte !== null) output.push(byte);
          },
          (byte) => {
            if (byte !== null) errors.push(byte);
          }
        ),
    ],
  }).then((m) => {
    module = m;
    m.FS.mkdir(RUNS);
    return m;
  });

  // Why `name` cannot be one of a run's files, or null: a run's files are
  // named inside its own folder, never from the root nor up out of it.
  function badName(name) {
    if (name === '-') return null;
    if (typeof name !== 'string' || name === '') return 'a file needs a name';
    const own = 'the page\'s files are in a folder of their own: give a name';
    if (name.startsWith('/')) return own + ' without a leading "/"';
    const parts = name.split('/');
    if (parts.includes('..')) return own + ' without ".."';
    const last = parts[parts.length - 1];
    if (last === '' || last === '.') return 'the name of a folder is not a file\'s';
    return null;
  }

  function makeParents(FS, path) {
    const parts = path.split('/').slice(0, -1);
    let at = '';
    for (const part of parts) {
      if (part === '' || part === '.') continue;
      at += '/' + part;
      if (!FS.analyzePath(at).exists) FS.mkdir(at);
    }
  }

  // Removes the file or folder at `path`; a link is removed, never followed.
  function removeTree(FS, path) {
    let mode;
    try {
      mode = FS.lstat(path).mode;
    } catch (error) {
      return;
    }
    if (FS.isDir(mode)) {
      for (const name of FS.readdir(path)) {
        if (name !== '.' && name !== '..') removeTree(FS, path + '/' + name);
      }
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }

  // The run refused before it starts, as the command line refuses its usage.
  function refused(message) {
    return {
      status: 2,
      stdout: new Uint8Array(0),
      stderr: encoder.encode('line-constants: ' + message + '\n'),
      outputs: {},
    };
  }

  // Runs the program once: the exit status, standard output and error as
  // bytes, and the bytes of each file of `read` that the run left.
  function execute(args, files, read) {
    if (!module) throw new Error('lineConstants: the module is not ready; await lineConstants.ready');
    const names = Object.keys(files || {}).concat(read || []);
    for (const name of names) {
      const why = badName(name);
      if (why) return refused(`${name}: ${why}`);
    }
    const FS = module.FS;
    if (!FS.analyzePath(RUNS).exists) FS.mkdir(RUNS);
    const folder = RUNS + '/' + ++runs;
    FS.mkdir(folder);
    FS.chdir(folder);
    try {
      input = new Uint8Array(0);
      for (const [name, text] of Object.entries(files || {})) {
        const bytes = typeof text === 'string' ? encoder.encode(text) : text;
        if (name === '-') {
          input = bytes;
          continue;
        }
        const path = folder + '/' + name;
        makeParents(FS, path);
        FS.writeFile(path, bytes);
      }
      inputAt = 0;
      output = new Bytes();
      errors = new Bytes();
      let status;
      try {
        status = module.callMain(args.map(String));
      } catch (error) {
        errors.append(encoder.encode('line-constants: cannot complete the run: ' + error + '\n'));
        status = 1;
      }
      module._fflush(0);
      if (output.cut || errors.cut) {
        // What the program wrote is not all it meant to: no result.
        const stderr = new Bytes();
        stderr.append(errors.bytes().subarray(0, 65536));
        stderr.append(encoder.encode(`line-constants: the output is larger than the page holds ` +
          `(${OUTPUT_LIMIT / 1024 / 1024} MiB), so the run gives none\n`));
        return { status: status === 0 ? 1 : status, stdout: new Uint8Array(0), stderr: stderr.bytes(), outputs: {} };
      }
      const outputs = {};
      for (const name of read || []) {
        const path = folder + '/' + name;
        if (FS.analyzePath(path).exists) {
          // This runtime's umask is 0777: files the program creates come
          // out with no permissions at all.
          FS.chmod(path, 0o644);
          outputs[name] = FS.readFile(path);
        }
      }
      return {
        status: status,
        stdout: output.bytes(),
        stderr: errors.bytes(),
        outputs: outputs,
      };
    } finally {
      FS.chdir('/');
      removeTree(FS, folder);
      output = new Bytes();
      errors = new Bytes();
    }
  }

  function asText(result) {
    return { status: result.status, stdout: decoder.decode(result.stdout), stderr: decoder.decode(result.stderr) };
  }

  window.lineConstants = {
    ready: ready,
    // The command line's {status, stdout, stderr}, once the module is ready.
    run: (args, files) => ready.then(() => asText(execute(args, files))),
    // The same at once (the module must be ready), with the files of `read`
    // as bytes: what the page itself uses.
    runNow: (args, files, read) => execute(args, files, read),
    text: (bytes) => decoder.decode(bytes),
    // Why a name cannot be one of a run's files (absolute, or reaching up out
    // of the run's folder), or null.
    badName: badName,
    // The program's own facts (the module must be ready): the most bytes an
    // input may hold, and the metres in a file's length unit, by its name in
    // the JSON's units ("mile" or "km"; NaN for another).
    get maxInputBytes() {
      return module._line_constants_max_input_bytes();
    },
    metresPerLengthUnit: (name) => {
      const us = { mile: 1, km: 0 }[name];
      return us === undefined ? NaN : module._line_constants_metres_per_length_unit(us);
    },
  };
})();
