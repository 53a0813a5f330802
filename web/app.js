// The page: an editor for a line file, the command line's options, and the
// results of window.lineConstants.run as the file is edited. Every number,
// drawing and download comes from a run of the command line in the page.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const lc = window.lineConstants;
  const SVG_NS = 'http://www.w3.org/2000/svg';

  // The file name each download takes after the line file's own.
  const DOWNLOADS = {
    text: { suffix: '.txt', type: 'text/plain' },
    json: { suffix: '.json', type: 'application/json' },
    csv: { suffix: '.csv', type: 'text/csv' },
    opendss: { suffix: '.dss', type: 'text/plain' },
    pandapower: { suffix: '.pandapower.json', type: 'application/json' },
    cim: { suffix: '.xml', type: 'application/rdf+xml' },
    svg: { suffix: '.svg', type: 'image/svg+xml' },
  };
  // The fills by which the drawing marks a conductor (phase, grounded).
  const MARKER_FILLS = ['#1f4e9a', '#2e7d32'];

  const state = {
    capabilities: { fields: false, ampacity: false },
    scheduled: null,
    inputTime: null,
    dragging: null,
    // The file the drawing shows, {name, text}, while its wires may be moved.
    drawn: null,
    lines: 1,
  };

  // ---- Options -------------------------------------------------------------

  function optionArgs() {
    const args = [];
    const earth = $('earth').value;
    if (earth) args.push('--earth', earth);
    for (const [id, flag] of [
      ['frequency', '--frequency'],
      ['temperature', '--temperature'],
      ['length', '--length'],
    ]) {
      const value = $(id).value.trim();
      if (value !== '') args.push(flag, value);
    }
    if ($('transposed').checked) args.push('--transposed');
    if ($('skin-effect').checked) args.push('--skin-effect');
    if (state.capabilities.fields && $('fields').checked) args.push('--fields');
    const ampacity = $('ampacity').value.trim();
    if (state.capabilities.ampacity && ampacity !== '') args.push('--ampacity', ampacity);
    return args;
  }

  const OPTION_KEYS = {
    earth: 'earth',
    frequency: 'frequency',
    temperature: 'temperature',
    length: 'length',
    transposed: 'transposed',
    'skin-effect': 'skin',
    fields: 'fields',
    ampacity: 'ampacity',
  };

  function optionState() {
    const options = {};
    for (const [id, key] of Object.entries(OPTION_KEYS)) {
      const element = $(id);
      if (element.type === 'checkbox') {
        if (element.checked) options[key] = '1';
      } else if (element.value.trim() !== '') {
        options[key] = element.value.trim();
      }
    }
    return options;
  }

  function setOptionState(options) {
    for (const [id, key] of Object.entries(OPTION_KEYS)) {
      const element = $(id);
      if (element.type === 'checkbox') element.checked = options[key] === '1';
      else element.value = options[key] || '';
    }
  }

  // What this build of the command line offers, from its --help.
  function readCapabilities() {
    const help = lc.text(lc.runNow(['--help'], {}).stdout);
    state.capabilities.fields = /\s--fields\b/.test(help);
    state.capabilities.ampacity = /\s--ampacity\b/.test(help);
    for (const id of ['fields', 'ampacity']) {
      const available = state.capabilities[id];
      $(id).disabled = !available;
      if (!available) $(id).closest('label').title = 'not offered by this build of line-constants';
    }
    const models = /--earth\s+\S*?\{([^}]*)\}/.exec(help);
    for (const model of models ? models[1].split(',') : []) {
      const option = document.createElement('option');
      option.value = option.textContent = model.trim();
      $('earth').append(option);
    }
    const formats = /--format\s+\S*?\{([^}]*)\}/.exec(help);
    if (formats) {
      const offered = new Set(formats[1].split(',').map((f) => f.trim()).concat(['svg']));
      for (const option of Array.from($('download-format').options)) {
        if (!offered.has(option.value)) option.remove();
      }
    }
  }

  // ---- The editor ----------------------------------------------------------

  const editor = $('editor');

  function fileName() {
    const name = $('file-name').value.trim();
    return name === '' ? 'line.toml' : name;
  }

  function isScript(name) {
    return /\.dss$/i.test(name);
  }

  // The lines of the editor's text, counted without splitting it.
  function lineCount(text) {
    let lines = 1;
    for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) lines++;
    return lines;
  }

  // After the text changed: its lines counted again, and the gutter drawn.
  function updateGutter() {
    state.lines = lineCount(editor.value);
    drawGutter();
  }

  function rowHeight() {
    return parseFloat(getComputedStyle(editor).lineHeight) || 20;
  }

  // The gutter holds the numbers of the lines in view and no others, so that
  // a file of a million lines costs no more to number than one of twenty.
  function drawGutter() {
    const gutter = $('gutter');
    const row = rowHeight();
    const padding = parseFloat(getComputedStyle(editor).paddingTop) || 0;
    const lines = state.lines || 1;
    const first = Math.min(lines - 1, Math.max(0, Math.floor((editor.scrollTop - padding) / row)));
    const last = Math.min(lines, first + Math.ceil(editor.clientHeight / row) + 2);
    const fragment = document.createDocumentFragment();
    for (let line = first + 1; line <= last; line++) {
      const number = document.createElement('span');
      number.textContent = line;
      if (line === state.errorLine) number.className = 'bad';
      fragment.append(number, '\n');
    }
    const numbers = document.createElement('div');
    numbers.className = 'numbers';
    numbers.style.transform = `translateY(${padding + first * row - editor.scrollTop}px)`;
    numbers.append(fragment);
    gutter.replaceChildren(numbers);
    // As wide as the last line's number.
    gutter.style.minWidth = `calc(${String(lines).length + 1}ch + 0.8rem)`;
    placeErrorLine();
  }

  function placeErrorLine() {
    const marker = $('error-line');
    const line = state.errorLine;
    if (!line) {
      marker.hidden = true;
      return;
    }
    const padding = parseFloat(getComputedStyle(editor).paddingTop) || 0;
    marker.style.top = padding + (line - 1) * rowHeight() - editor.scrollTop + 'px';
    marker.hidden = false;
  }

  function setText(name, text) {
    $('file-name').value = name;
    editor.value = text;
    updateGutter();
    schedule(0);
  }

  function goTo(line, column) {
    const text = editor.value;
    let offset = 0;
    for (let i = 1; i < line; i++) {
      const end = text.indexOf('\n', offset);
      if (end === -1) break;
      offset = end + 1;
    }
    offset += Math.max(0, column - 1);
    editor.focus();
    editor.setSelectionRange(offset, offset);
    editor.scrollTop = Math.max(0, (line - 5) * rowHeight());
    updateGutter();
  }

  // ---- Running -------------------------------------------------------------

  function schedule(delay) {
    clearTimeout(state.scheduled);
    state.scheduled = setTimeout(() => compute({ draw: !state.dragging }), delay);
  }

  function parseError(stderr, name) {
    const message = stderr.replace(/\n$/, '');
    const prefix = 'line-constants: ' + name + ':';
    if (message.startsWith(prefix)) {
      const position = /^(\d+):(\d+):/.exec(message.slice(prefix.length));
      if (position) return { message, line: Number(position[1]), column: Number(position[2]) };
    }
    return { message, line: null, column: null };
  }

  function showError(error) {
    const box = $('error');
    box.textContent = error.message;
    box.hidden = false;
    box.dataset.line = error.line || '';
    box.dataset.column = error.column || '';
    state.errorLine = error.line;
    drawGutter();
    $('results').classList.add('stale');
    freezeDrawing();
  }

  function clearError() {
    $('error').hidden = true;
    $('error').textContent = '';
    state.errorLine = null;
    drawGutter();
    $('results').classList.remove('stale');
  }

  // A file name the page's runner refuses (absolute, or reaching up out of
  // its folder) is marked in its box as well as in the error.
  function markFileName(name) {
    const bad = lc.badName(name) !== null;
    $('file-name').classList.toggle('invalid', bad);
    $('file-name').setAttribute('aria-invalid', String(bad));
  }

  function compute({ draw }) {
    const started = performance.now();
    const name = fileName();
    markFileName(name);
    const files = { [name]: editor.value };
    const args = optionArgs().concat(['--format', 'json']);
    const drawing = draw && !isScript(name);
    const result = lc.runNow(args.concat(drawing ? ['--svg', 'drawing.svg', name] : [name]), files, [
      'drawing.svg',
    ]);
    const stderr = lc.text(result.stderr);
    if (result.status !== 0) {
      showError(parseError(stderr, name));
      setStatus('');
      finishTiming(started);
      return;
    }
    clearError();
    let reports = JSON.parse(lc.text(result.stdout));
    if (!Array.isArray(reports)) reports = [reports];
    let svg = drawing ? result.outputs['drawing.svg'] : null;
    if (draw && isScript(name) && reports.length === 1) {
      svg = lc.runNow(optionArgs().concat(['--svg', 'drawing.svg', '-o', 'discarded', name]), files, [
        'drawing.svg',
      ]).outputs['drawing.svg'];
    }
    renderSummary(reports);
    if (draw) renderDrawing(svg ? lc.text(svg) : null, reports.length, name, files[name]);
    renderResults(reports);
    setStatus(stderr ? stderr.replace(/^line-constants: /gm, '').trim() : '');
    finishTiming(started);
  }

  function renderResults(reports) {
    renderFields(reports);
    renderRating(reports);
    renderMatrices(reports);
    renderWholeLine(reports);
  }

  function finishTiming(started) {
    const done = performance.now();
    const timing = { compute: done - started };
    if (state.inputTime !== null) {
      timing.keystrokeToNumbers = done - state.inputTime;
      state.inputTime = null;
    }
    lc.timing = timing;
    lc.updates = (lc.updates || 0) + 1;
    requestAnimationFrame(() => {
      timing.painted = performance.now() - started;
    });
    $('status').dataset.compute = timing.compute.toFixed(1);
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  // ---- Numbers -------------------------------------------------------------

  function number(value, digits = 5) {
    if (value === null || value === undefined) return '–';
    if (value === 0) return '0';
    const magnitude = Math.abs(value);
    if (magnitude >= 1e6 || magnitude < 1e-4) return value.toExponential(digits - 1);
    return String(Number(value.toPrecision(digits)));
  }

  function complex(pair, digits = 5) {
    if (!pair) return '–';
    const [re, im] = pair;
    return number(re, digits) + (im < 0 || Object.is(im, -0) ? ' − j' : ' + j') + number(Math.abs(im), digits);
  }

  function cell(text, value, quantity, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (value !== undefined) td.dataset.value = Array.isArray(value) ? value.join(',') : String(value);
    if (quantity) td.dataset.quantity = quantity;
    if (className) td.className = className;
    return td;
  }

  function headerRow(labels) {
    const tr = document.createElement('tr');
    tr.className = 'head';
    for (const label of labels) {
      const th = document.createElement('th');
      th.textContent = label;
      th.scope = 'col';
      tr.append(th);
    }
    return tr;
  }

  // Each cell of a row named by its column's heading, which a narrow screen
  // shows beside it in place of the table's header row.
  function labelCells(tr, labels) {
    Array.from(tr.children).forEach((td, k) => {
      if (labels[k]) td.dataset.label = labels[k];
    });
    return tr;
  }

  // A container's children become `nodes`, however many (no spread).
  function replaceAll(container, nodes) {
    const fragment = document.createDocumentFragment();
    for (const node of nodes) fragment.append(node);
    container.replaceChildren(fragment);
  }

  function renderSummary(reports) {
    const table = $('summary');
    const units = reports[0].units;
    const several = reports.length > 1;
    const caption = document.createElement('caption');
    caption.textContent = `Z in ${units.impedance}, B in ${units.admittance}; ${reports[0].frequency} Hz, ` +
      `${reports[0].earth_model}, ρ = ${reports[0].earth_resistivity} Ω·m`;
    const labels = ['Circuit', 'Z1', 'Z0', 'B1', 'B0', 'Surge Z (Ω)', 'SIL (MW)'];
    const headings = several ? ['Line'].concat(labels) : labels;
    const rows = [caption, headerRow(headings)];
    reports.forEach((report, index) => {
      const circuits = report.circuits || [];
      const lineCell = () => cell(report.name || report.file, undefined, undefined, 'left');
      if (circuits.length === 0) {
        const tr = document.createElement('tr');
        tr.dataset.line = index;
        if (several) tr.append(lineCell());
        const td = cell('no three-phase circuit', undefined, undefined, 'left');
        td.colSpan = labels.length;
        tr.append(td);
        rows.push(tr);
      }
      for (const circuit of circuits) {
        const tr = document.createElement('tr');
        tr.dataset.line = index;
        tr.dataset.circuit = circuit.name;
        if (several) tr.append(lineCell());
        tr.append(
          cell(circuit.name, undefined, undefined, 'left'),
          cell(complex(circuit.z1), circuit.z1, 'z1'),
          cell(complex(circuit.z0), circuit.z0, 'z0'),
          cell(number(circuit.y1[1]), circuit.y1[1], 'b1'),
          cell(number(circuit.y0[1]), circuit.y0[1], 'b0'),
          cell(number(circuit.surge_impedance), circuit.surge_impedance, 'surge_impedance'),
          cell(number(circuit.sil), circuit.sil === null ? 'null' : circuit.sil, 'sil')
        );
        rows.push(labelCells(tr, headings));
      }
    });
    replaceAll(table, rows);
    renderMutual(reports);
  }

  // The zero-sequence mutual impedance of each pair of circuits of a line,
  // Z0M = R0M + jX0M: the element of the whole line's Z012 between their
  // zero sequences, as the command line's summary gives it.
  function renderMutual(reports) {
    const table = $('summary-mutual');
    const several = reports.length > 1;
    const headings = (several ? ['Line'] : []).concat(['Circuits', 'Z0M']);
    const rows = [];
    reports.forEach((report, index) => {
      const circuits = report.circuits || [];
      if (circuits.length < 2 || !Array.isArray(report.z012_line)) return;
      for (let i = 0; i < circuits.length; i++) {
        for (let j = i + 1; j < circuits.length; j++) {
          const z0m = report.z012_line[3 * i][3 * j];
          const pair = `${circuits[i].name}-${circuits[j].name}`;
          const tr = document.createElement('tr');
          tr.dataset.line = index;
          tr.dataset.circuit = pair;
          if (several) tr.append(cell(report.name || report.file, undefined, undefined, 'left'));
          tr.append(cell(pair, undefined, undefined, 'left'), cell(complex(z0m), z0m, 'z0m'));
          rows.push(labelCells(tr, headings));
        }
      }
    });
    if (rows.length === 0) {
      table.hidden = true;
      table.replaceChildren();
      return;
    }
    const caption = document.createElement('caption');
    caption.textContent = `Zero-sequence mutual impedance between circuits, Z0M = R0M + jX0M, in ` +
      `${reports[0].units.impedance}`;
    table.hidden = false;
    replaceAll(table, [caption, headerRow(headings)].concat(rows));
  }

  function phaseLabels(report) {
    return report.phase_order.map((p) => `${p.circuit}.${p.phase}`);
  }

  function matrixTable(title, matrix, rowLabels, columnLabels, quantity) {
    const table = document.createElement('table');
    const caption = document.createElement('caption');
    caption.textContent = title;
    table.append(caption, headerRow([''].concat(columnLabels)));
    matrix.forEach((row, i) => {
      const tr = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = rowLabels[i];
      tr.append(th);
      row.forEach((value, j) => tr.append(cell(complex(value, 4), value, `${quantity}[${i}][${j}]`)));
      table.append(tr);
    });
    return scrolling(table);
  }

  // A table that scrolls sideways on its own where the page is narrower.
  function scrolling(table) {
    const wrapper = document.createElement('div');
    wrapper.className = 'scroll';
    wrapper.append(table);
    return wrapper;
  }

  function section(title, open, children) {
    const details = document.createElement('details');
    details.open = open;
    const summary = document.createElement('summary');
    summary.textContent = title;
    details.append(summary);
    for (const child of children) details.append(child);
    return details;
  }

  // Sections keep their open or closed state from one update to the next.
  function replaceSections(container, sections) {
    const open = new Map(Array.from(container.querySelectorAll('details')).map((d) => [d.dataset.key, d.open]));
    for (const s of sections) {
      if (open.has(s.dataset.key)) s.open = open.get(s.dataset.key);
    }
    replaceAll(container, sections);
  }

  function keyed(details, key) {
    details.dataset.key = key;
    return details;
  }

  function renderMatrices(reports) {
    const sections = [];
    reports.forEach((report, index) => {
      const u = report.units;
      const phases = phaseLabels(report);
      const wires = report.wires.map((w) => (w.circuit === null ? w.phase : `${w.circuit}.${w.phase}`));
      const tables = [
        matrixTable(`Phase impedance matrix (${u.impedance})`, report.z_phase, phases, phases, 'z_phase'),
        matrixTable(`Phase admittance matrix (${u.admittance})`, report.y_phase, phases, phases, 'y_phase'),
      ];
      const sequence = ['0', '1', '2'];
      for (const circuit of report.circuits || []) {
        tables.push(matrixTable(`Circuit ${circuit.name}: Z012 (${u.impedance})`, circuit.z012, sequence, sequence,
          `z012:${circuit.name}`));
        tables.push(matrixTable(`Circuit ${circuit.name}: Y012 (${u.admittance})`, circuit.y012, sequence, sequence,
          `y012:${circuit.name}`));
      }
      if (report.z012_line) {
        const labels = (report.circuits || []).flatMap((c) => sequence.map((s) => `${c.name}.${s}`));
        tables.push(matrixTable(`Whole line: Z012 (${u.impedance})`, report.z012_line, labels, labels, 'z012_line'));
      }
      tables.push(matrixTable(`Primitive impedance matrix, every wire (${u.impedance})`, report.z_primitive, wires,
        wires, 'z_primitive'));
      const title = reports.length > 1 ? `Matrices: ${report.name}` : 'Phase and sequence matrices';
      sections.push(keyed(section(title, reports.length === 1, tables), `matrices:${index}`));
    });
    replaceSections($('matrices'), sections);
  }

  function renderWholeLine(reports) {
    const sections = [];
    reports.forEach((report, index) => {
      const u = report.units;
      const parts = [];
      const circuits = report.circuits || [];
      if (circuits.length > 0) {
        const table = document.createElement('table');
        table.append(headerRow(['Circuit', 'Zc (Ω)', `α (Np/${u.length})`, `β (rad/${u.length})`,
          `Velocity (${u.velocity})`, 'Surge impedance (Ω)', 'SIL (MW)']));
        for (const c of circuits) {
          const tr = document.createElement('tr');
          tr.append(cell(c.name, undefined, undefined, 'left'), cell(complex(c.characteristic_impedance),
            c.characteristic_impedance), cell(number(c.propagation_constant[0]), c.propagation_constant[0]),
          cell(number(c.propagation_constant[1]), c.propagation_constant[1]), cell(number(c.velocity), c.velocity),
          cell(number(c.surge_impedance), c.surge_impedance), cell(number(c.sil), c.sil === null ? 'null' : c.sil));
          table.append(tr);
        }
        parts.push(scrolling(table));
      }
      if (report.modes) {
        const table = document.createElement('table');
        const caption = document.createElement('caption');
        caption.textContent = 'Natural modes, slowest (earth mode) first';
        table.append(caption, headerRow(['Mode', `α (Np/${u.length})`, `β (rad/${u.length})`,
          `Velocity (${u.velocity})`, `Attenuation (dB/${u.length})`]));
        report.modes.forEach((m, k) => {
          const tr = document.createElement('tr');
          tr.append(cell(String(k + 1), undefined, undefined, 'left'), cell(number(m.propagation_constant[0]),
            m.propagation_constant[0]), cell(number(m.propagation_constant[1]), m.propagation_constant[1]),
          cell(number(m.velocity), m.velocity), cell(number(m.attenuation), m.attenuation));
          table.append(tr);
        });
        parts.push(scrolling(table));
      }
      const phases = phaseLabels(report);
      if (report.totals) {
        parts.push(matrixTable(`Totals over ${report.length} ${u.length}: Z (Ω)`, report.totals.z, phases, phases,
          'totals:z'));
        parts.push(matrixTable('Totals: Y (µS)', report.totals.y, phases, phases, 'totals:y'));
      }
      if (report.exact_pi) {
        parts.push(matrixTable('Exact π-equivalent: series Z (Ω)', report.exact_pi.z, phases, phases,
          'exact_pi:z'));
        parts.push(matrixTable('Exact π-equivalent: Y at each end (µS)', report.exact_pi.y_each_end, phases, phases,
          'exact_pi:y_each_end'));
      }
      const title = reports.length > 1 ? `Whole line and modes: ${report.name}` : 'Whole line and modes';
      sections.push(keyed(section(title, false, parts), `whole:${index}`));
    });
    replaceSections($('whole-line'), sections);
  }

  // The rating's columns: the JSON's key, the heading with its unit, and the
  // factor from the JSON's unit to the one shown (null: as it is).
  function ratingColumns(report) {
    const u = report.units;
    // The JSON gives R in ohm/m; the page shows it per the file's length
    // unit, as every other impedance, by the program's own metres in it.
    const metres = lc.metresPerLengthUnit(u.length);
    const perLength = Number.isFinite(metres) ? u.impedance.replace('ohm', 'Ω') : 'Ω/m';
    return [
      ['conductor', 'Conductor', null],
      ['method', 'Method', null],
      ['max_temperature', 'Tmax (°C)', null],
      ['ampacity', 'Ampacity (A per phase)', null],
      ['convection', 'Convection (W/m)', null],
      ['radiation', 'Radiation (W/m)', null],
      ['solar', 'Solar (W/m)', null],
      ['resistance', `R at Tmax (${perLength})`, Number.isFinite(metres) ? metres : null],
      ['temperature', 'T at the current (°C)', null],
    ];
  }

  function renderRating(reports) {
    const sections = [];
    reports.forEach((report, index) => {
      if (!Array.isArray(report.rating) || report.rating.length === 0) return;
      const columns = ratingColumns(report).filter(([key]) => report.rating.some((r) => r[key] !== undefined));
      const headings = columns.map(([, heading]) => heading);
      const table = document.createElement('table');
      table.className = 'stacked';
      const caption = document.createElement('caption');
      caption.textContent = 'The ampacity is per phase (a bundle\'s sub-conductors share it); the heat terms and R ' +
        'are per sub-conductor, at Tmax.';
      table.append(caption, headerRow(headings));
      for (const r of report.rating) {
        const tr = document.createElement('tr');
        for (const [key, , factor] of columns) {
          const v = r[key];
          if (typeof v === 'number') {
            const shown = factor === null ? v : v * factor;
            tr.append(cell(number(shown), shown, `rating:${key}`));
          } else {
            tr.append(cell(v === undefined || v === null ? '–' : String(v), undefined, undefined, 'left'));
          }
        }
        table.append(labelCells(tr, headings));
      }
      const title = reports.length > 1 ? `Rating: ${report.name}` : 'Rating';
      sections.push(keyed(section(title, true, [scrolling(table)]), `rating:${index}`));
    });
    replaceSections($('rating'), sections);
  }

  // ---- Fields: profiles plotted by hand --------------------------------------

  function svgElement(name, attributes, text) {
    const element = document.createElementNS(SVG_NS, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
    if (text !== undefined) element.textContent = text;
    return element;
  }

  function niceStep(span) {
    const raw = span / 5;
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    const fraction = raw / power;
    return (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10) * power;
  }

  // The least and the greatest finite value of `values` (a loop: a profile
  // may have a million points, more than a call takes arguments).
  function range(values) {
    let low = Infinity;
    let high = -Infinity;
    for (const v of values) {
      if (!Number.isFinite(v)) continue;
      if (v < low) low = v;
      if (v > high) high = v;
    }
    return [low, high];
  }

  // A curve's points as drawn: all of them where there are fewer than four
  // a pixel, or else each pixel column's first, lowest, highest and last,
  // which draw the same line.
  function drawnPoints(x, values, px, py, width) {
    const points = [];
    const add = (i) => points.push(`${px(x[i]).toFixed(1)},${py(values[i]).toFixed(1)}`);
    const many = x.length > 4 * width;
    let column = null;
    let kept = [];
    const flush = () => {
      for (const i of Array.from(new Set(kept)).sort((a, b) => a - b)) add(i);
    };
    for (let i = 0; i < x.length; i++) {
      if (!Number.isFinite(x[i]) || !Number.isFinite(values[i])) continue;
      if (!many) {
        add(i);
        continue;
      }
      const at = Math.round(px(x[i]));
      if (at !== column) {
        flush();
        column = at;
        kept = [i, i, i, i];
      }
      if (values[i] < values[kept[1]]) kept[1] = i;
      if (values[i] > values[kept[2]]) kept[2] = i;
      kept[3] = i;
    }
    flush();
    return points.join(' ');
  }

  // A profile's plot, `width` pixels wide (its text at the page's size).
  function plot(title, x, curves, xUnit, yUnit, edges, width) {
    const left = 52;
    const right = 12;
    const bottom = 34;
    // The legend, above the plot: each curve's line sample and its name, in
    // as many rows as the width needs.
    const legend = svgElement('g', { class: 'legend' });
    const entries = curves.map((curve) => ({ curve, label: curve.label, width: 30 + 6.2 * curve.label.length }));
    if (edges.length > 0) entries.push({ curve: null, label: 'edge', width: 6 + 6.2 * 4 });
    let at = left;
    let row = 0;
    for (const entry of entries) {
      if (at > left && at + entry.width > width - right) {
        at = left;
        row++;
      }
      const y = 27 + 16 * row;
      if (entry.curve) {
        const style = { class: 'curve', stroke: entry.curve.colour };
        if (entry.curve.dash) style['stroke-dasharray'] = entry.curve.dash;
        const sample = svgElement('line', Object.assign({ x1: at, x2: at + 24, y1: y, y2: y }, style));
        sample.dataset.curve = entry.label;
        legend.append(sample, svgElement('text', { x: at + 30, y: y + 4 }, entry.label));
      } else {
        legend.append(svgElement('line', { class: 'edge', x1: at, x2: at, y1: y - 7, y2: y + 7 }),
          svgElement('text', { x: at + 6, y: y + 4 }, entry.label));
      }
      at += entry.width + 18;
    }
    const top = 40 + 16 * row;
    const height = top + 196;
    const [xMin, xMax] = range(x);
    let yMax = 0;
    for (const curve of curves) yMax = Math.max(yMax, range(curve.values)[1]);
    yMax = yMax > 0 && Number.isFinite(yMax) ? yMax : 1;
    const px = (v) => left + ((v - xMin) / (xMax - xMin || 1)) * (width - left - right);
    const py = (v) => top + (1 - v / yMax) * (height - top - bottom);
    const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, width, height, class: 'plot', role: 'img',
      'aria-label': title });
    svg.append(svgElement('text', { x: left, y: 14, class: 'plot-title' }, title));
    const yStep = niceStep(yMax);
    for (let v = 0; v <= yMax + 1e-12; v += yStep) {
      svg.append(svgElement('line', { class: 'grid', x1: left, x2: width - right, y1: py(v), y2: py(v) }));
      svg.append(svgElement('text', { x: left - 4, y: py(v) + 4, 'text-anchor': 'end' }, number(v, 3)));
    }
    const xStep = niceStep(xMax - xMin || 1);
    for (let v = Math.ceil(xMin / xStep) * xStep; v <= xMax + 1e-9; v += xStep) {
      svg.append(svgElement('text', { x: px(v), y: height - bottom + 14, 'text-anchor': 'middle' }, number(v, 4)));
    }
    svg.append(svgElement('text', { x: width - right, y: height - 4, 'text-anchor': 'end' }, `x (${xUnit})`));
    svg.append(svgElement('text', { x: 4, y: top - 6 }, yUnit));
    svg.append(svgElement('line', { class: 'axis', x1: left, x2: width - right, y1: py(0), y2: py(0) }));
    svg.append(svgElement('line', { class: 'axis', x1: left, x2: left, y1: top, y2: height - bottom }));
    for (const edge of edges) {
      svg.append(svgElement('line', { class: 'edge', x1: px(edge), x2: px(edge), y1: top, y2: height - bottom }));
    }
    svg.append(legend);
    curves.forEach((curve) => {
      const style = { class: 'curve', stroke: curve.colour, points: drawnPoints(x, curve.values, px, py, width) };
      if (curve.dash) style['stroke-dasharray'] = curve.dash;
      const line = svgElement('polyline', style);
      line.dataset.curve = curve.label;
      svg.append(line);
    });
    return svg;
  }

  function renderFields(reports) {
    const sections = [];
    reports.forEach((report, index) => {
      const f = report.fields;
      if (!f || !Array.isArray(f.x)) return;
      const u = report.units;
      const edges = (f.edges || []).map((e) => e.x);
      const lengthUnit = u.field_position || (u.length === 'km' ? 'm' : 'ft');
      const bUnit = (u.magnetic_field || '').replace(/^uT$/, 'µT');
      // As wide as the results have room for, up to 560 px: a phone draws
      // its plots narrower, not smaller.
      const room = $('fields-plots').clientWidth || $('results').clientWidth;
      const width = Math.max(300, Math.min(560, room - 2));
      // rms: the resultant, sqrt(|Ex|^2 + |Ey|^2); max: the field ellipse's
      // semi-major axis, the most of it along any one direction (never above
      // the resultant), as the command line's outputs name them.
      const charts = [
        plot(`Electric field at ${f.height} ${lengthUnit} above ground`, f.x, [
          { label: 'E rms (resultant)', values: f.e_rms, colour: '#1f4e9a' },
          { label: 'E max (ellipse semi-major axis)', values: f.e_max, colour: '#7b8794', dash: '6 4' },
        ], lengthUnit, u.electric_field || 'kV/m', edges, width),
        plot(`Magnetic field at ${f.height} ${lengthUnit} above ground`, f.x, [
          { label: 'B rms (resultant)', values: f.b_rms, colour: '#b5651d' },
          { label: 'B max (ellipse semi-major axis)', values: f.b_max, colour: '#8c6d4f', dash: '6 4' },
        ], lengthUnit, bUnit, edges, width),
      ];
      const notes = [];
      const explain = document.createElement('p');
      explain.className = 'hint';
      explain.textContent = 'rms: the resultant field, √(|Ex|² + |Ey|²). max: the semi-major axis of the ' +
        'field\'s ellipse, the most of the field along any one direction; never above the rms, equal to it where ' +
        'the field is in one direction only.';
      notes.push(explain);
      if (f.e_peak && f.b_peak) {
        const peaks = document.createElement('p');
        peaks.className = 'hint peaks';
        peaks.textContent = `Peaks (rms): E ${number(f.e_peak.e_rms)} ${u.electric_field || ''} at x = ` +
          `${number(f.e_peak.x)} ${lengthUnit}; B ${number(f.b_peak.b_rms)} ${bUnit} at x = ${number(f.b_peak.x)} ` +
          `${lengthUnit}`;
        notes.push(peaks);
      }
      const title = reports.length > 1 ? `Fields at ground level: ${report.name}` : 'Fields at ground level';
      sections.push(keyed(section(title, true, charts.concat(notes)), `fields:${index}`));
    });
    replaceSections($('fields-plots'), sections);
  }

  // ---- The drawing, and moving a wire by dragging it -------------------------

  // The [[wires]] tables of a line file: where each one's x and y values
  // are in the text, and its bundle's count.
  function wireTables(text) {
    const wires = [];
    let current = null;
    let offset = 0;
    for (const line of text.split('\n')) {
      if (/^\s*\[\[\s*wires\s*\]\]/.test(line)) {
        current = { count: 1 };
        wires.push(current);
      } else if (/^\s*\[/.test(line)) {
        current = null;
      } else if (current) {
        for (const key of ['x', 'y']) {
          const match = new RegExp(`^(\\s*${key}\\s*=\\s*)([-+0-9.eE_]+)`).exec(line);
          if (match) {
            current[key] = {
              value: Number(match[2].replace(/_/g, '')),
              start: offset + match[1].length,
              end: offset + match[1].length + match[2].length,
            };
          }
        }
        const bundle = /^\s*bundle\s*=\s*\{[^}]*count\s*=\s*(\d+)/.exec(line);
        if (bundle) current.count = Number(bundle[1]);
      }
      offset += line.length + 1;
    }
    return wires;
  }

  function renderDrawing(svgText, lines, name, text) {
    const box = $('drawing');
    state.drawn = null;
    box.removeAttribute('title');
    if (!svgText) {
      const note = document.createElement('p');
      note.className = 'hint';
      note.textContent = lines > 1 ? `The script defines ${lines} lines: the drawing shows a line file or a script of one line.` : '';
      box.replaceChildren(note);
      return;
    }
    const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
    const svg = document.importNode(parsed.documentElement, true);
    // A drawing wider than its box keeps where it was scrolled to while its
    // file is edited; a new file's shows its middle.
    const scrolled = [box.scrollLeft, box.scrollTop];
    const scrollable = box.scrollWidth > box.clientWidth + 1;
    box.replaceChildren(svg);
    keepReadable(svg);
    if (state.drawingOf === name && scrollable) {
      [box.scrollLeft, box.scrollTop] = scrolled;
    } else {
      box.scrollLeft = (box.scrollWidth - box.clientWidth) / 2;
      state.drawingOf = name;
    }
    enableDragging(svg, name, text);
  }

  // The drawing is never shrunk so far that its smallest text is under 9 px
  // on the screen: a narrow screen scrolls it sideways in its box instead.
  function keepReadable(svg) {
    let smallest = Infinity;
    for (const text of svg.querySelectorAll('text')) {
      const size = parseFloat(getComputedStyle(text).fontSize);
      if (size > 0 && size < smallest) smallest = size;
    }
    const width = parseFloat(svg.getAttribute('width'));
    const height = parseFloat(svg.getAttribute('height'));
    if (!Number.isFinite(smallest) || !(width > 0) || !(height > 0)) return;
    const least = Math.min(1, 9 / smallest);
    svg.style.minWidth = `${Math.ceil(least * width)}px`;
    svg.style.minHeight = `${Math.ceil(least * height)}px`;
  }

  // Is the drawing the editor's file, as it is now? Only then may a wire of
  // it be moved: a drawing left greyed by an error is the last file that
  // read, not the one in the editor.
  function drawingIsCurrent() {
    return state.drawn !== null && state.drawn.name === fileName() && state.drawn.text === editor.value &&
      !$('results').classList.contains('stale');
  }

  // The drawing no longer the editor's file: its wires stay where they are.
  function freezeDrawing() {
    if (state.dragging) return;
    state.drawn = null;
    const box = $('drawing');
    for (const marker of box.querySelectorAll('circle.draggable')) {
      marker.classList.remove('draggable');
      for (const attribute of ['tabindex', 'role', 'aria-label']) marker.removeAttribute(attribute);
    }
    if (box.firstElementChild && box.firstElementChild.tagName.toLowerCase() === 'svg') {
      box.title = 'The drawing of the last file that read: its wires move again once the file reads.';
    }
  }

  function enableDragging(svg, name, text) {
    if (isScript(name)) return;
    const wires = wireTables(text);
    const markers = Array.from(svg.querySelectorAll('circle')).filter((c) =>
      MARKER_FILLS.includes((c.getAttribute('fill') || '').toLowerCase()));
    const total = wires.reduce((sum, w) => sum + w.count, 0);
    const ground = svg.querySelector('line.ground');
    if (total !== markers.length || !ground || wires.some((w) => !w.x || !w.y)) return;
    let at = 0;
    const drawn = wires.map((wire) => {
      const own = markers.slice(at, at + wire.count);
      at += wire.count;
      const cx = own.reduce((s, m) => s + Number(m.getAttribute('cx')), 0) / own.length;
      const cy = own.reduce((s, m) => s + Number(m.getAttribute('cy')), 0) / own.length;
      return { wire, markers: own, cx, cy };
    });
    // The drawing's scale: pixels per unit from the two wires farthest apart
    // (or from the ground line for a single wire); rows grow downwards.
    const groundRow = Number(ground.getAttribute('y1'));
    let scale = null;
    let widest = 0;
    for (const a of drawn) {
      for (const b of drawn) {
        const dx = Math.abs(a.wire.x.value - b.wire.x.value);
        const dy = Math.abs(a.wire.y.value - b.wire.y.value);
        if (dx > widest) [widest, scale] = [dx, Math.abs(a.cx - b.cx) / dx];
        if (dy > widest) [widest, scale] = [dy, Math.abs(a.cy - b.cy) / dy];
      }
    }
    if (scale === null && drawn[0].wire.y.value !== 0) scale = (groundRow - drawn[0].cy) / drawn[0].wire.y.value;
    if (!scale || !Number.isFinite(scale)) return;
    const column0 = drawn[0].cx - scale * drawn[0].wire.x.value;
    state.drawn = { name, text };
    const decimals = Math.min(3, Math.max(0, Math.ceil(Math.log10(scale))));
    const layer = markers[0].parentNode;
    drawn.forEach((d, index) => {
      for (const marker of d.markers) {
        marker.classList.add('draggable');
        marker.addEventListener('pointerdown', (event) => startDrag(event, svg, layer, d, index, scale, column0,
          groundRow, decimals));
      }
      // From the keyboard: the wire's first marker takes the focus, and the
      // arrows move it by one foot or metre (a tenth of one with Shift).
      const marker = d.markers[0];
      marker.setAttribute('tabindex', '0');
      marker.setAttribute('role', 'button');
      marker.setAttribute('aria-label', `Wire ${index + 1} at x = ${d.wire.x.value}, y = ${d.wire.y.value}: ` +
        'the arrow keys move it');
      marker.addEventListener('keydown', (event) => {
        const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
        const move = moves[event.key];
        if (!move || !drawingIsCurrent()) return;
        event.preventDefault();
        const by = event.shiftKey ? 0.1 : 1;
        // As many decimals as the file gave, and at least the step's.
        const place = (from, by) => {
          const places = Math.max((String(from).split('.')[1] || '').length, event.shiftKey ? 2 : 1);
          return (from + by).toFixed(Math.min(places, 6));
        };
        moveWire(index, place(d.wire.x.value, move[0] * by), place(d.wire.y.value, move[1] * by));
        state.focusedWire = index;
        state.inputTime = performance.now();
        schedule(0);
      });
      if (state.focusedWire === index) {
        state.focusedWire = null;
        marker.focus();
      }
    });
  }

  function startDrag(event, svg, layer, d, index, scale, column0, groundRow, decimals) {
    event.preventDefault();
    if (!drawingIsCurrent()) return;
    const toLayer = (e) => new DOMPoint(e.clientX, e.clientY).matrixTransform(layer.getScreenCTM().inverse());
    const start = toLayer(event);
    const origins = d.markers.map((m) => [Number(m.getAttribute('cx')), Number(m.getAttribute('cy'))]);
    d.markers.forEach((m) => m.classList.add('dragging'));
    state.dragging = true;
    const move = (e) => {
      const p = toLayer(e);
      const dx = p.x - start.x;
      const dy = p.y - start.y;
      d.markers.forEach((m, k) => {
        m.setAttribute('cx', origins[k][0] + dx);
        m.setAttribute('cy', origins[k][1] + dy);
      });
      const x = (d.cx + dx - column0) / scale;
      const y = (groundRow - (d.cy + dy)) / scale;
      moveWire(index, x.toFixed(decimals), y.toFixed(decimals));
      state.inputTime = performance.now();
      schedule(0);
    };
    const end = () => {
      svg.removeEventListener('pointermove', move);
      svg.removeEventListener('pointerup', end);
      svg.removeEventListener('pointercancel', end);
      state.dragging = null;
      if ($('results').classList.contains('stale')) freezeDrawing();
      schedule(0);
    };
    event.target.setPointerCapture(event.pointerId);
    svg.addEventListener('pointermove', move);
    svg.addEventListener('pointerup', end);
    svg.addEventListener('pointercancel', end);
  }

  // Sets the x and y of the index-th [[wires]] table in the editor.
  function moveWire(index, x, y) {
    const wire = wireTables(editor.value)[index];
    if (!wire || !wire.x || !wire.y) return;
    const text = editor.value;
    const edits = [
      [wire.x, x.replace(/^-0(\.0*)?$/, '0$1')],
      [wire.y, y],
    ].sort((a, b) => b[0].start - a[0].start);
    let updated = text;
    for (const [place, value] of edits) updated = updated.slice(0, place.start) + value + updated.slice(place.end);
    const caret = editor.selectionStart;
    editor.value = updated;
    editor.setSelectionRange(caret, caret);
    // The drawing moves with the file: it still shows the editor's file.
    if (state.drawn !== null && state.drawn.text === text) state.drawn.text = updated;
    updateGutter();
  }
  lineConstantsPage().moveWire = moveWire;

  // ---- Conductor library -----------------------------------------------------

  function loadLibrary() {
    const result = lc.runNow(['--conductors', '--format', 'json'], {});
    state.library = result.status === 0 ? JSON.parse(lc.text(result.stdout)) : [];
    renderLibrary();
  }

  function renderLibrary() {
    const query = $('library-search').value.trim().toLowerCase();
    const list = $('library-list');
    const found = (state.library || []).filter((c) => query === '' || [c.name, c.code_word, c.family]
      .some((v) => v && v.toLowerCase().includes(query)));
    const items = found.slice(0, 150).map((c) => {
      const item = document.createElement('div');
      item.className = 'library-item';
      item.setAttribute('role', 'listitem');
      const text = document.createElement('div');
      text.textContent = c.name + (c.code_word ? ` (${c.code_word})` : '');
      const detail = document.createElement('small');
      const u = c.units || {};
      detail.textContent = [c.family, c.diameter !== null ? `Ø ${c.diameter} ${u.diameter}` : null,
        c.resistance !== null ? `R ${number(c.resistance, 4)} ${u.resistance}` : null,
        c.ampacity !== null ? `${c.ampacity} A` : null].filter(Boolean).join(' · ');
      text.append(detail);
      const use = document.createElement('button');
      use.type = 'button';
      use.textContent = 'Use';
      use.setAttribute('aria-label', `Use ${c.name}`);
      use.addEventListener('click', () => useConductor(c.name));
      item.append(text, use);
      return item;
    });
    if (found.length > items.length) {
      const more = document.createElement('p');
      more.className = 'hint';
      more.textContent = `${found.length - items.length} more: narrow the search.`;
      items.push(more);
    }
    replaceAll(list, items);
  }

  // The conductor of the [[wires]] table the cursor is in becomes `name`;
  // elsewhere, the quoted name goes in at the cursor.
  function useConductor(name) {
    const text = editor.value;
    const caret = editor.selectionStart;
    const quoted = JSON.stringify(name);
    const before = text.slice(0, caret);
    const tableStart = before.lastIndexOf('\n[') + 1;
    const header = text.slice(tableStart).split('\n')[0];
    let updated = null;
    if (/^\s*\[\[\s*wires\s*\]\]/.test(header)) {
      const nextTable = text.slice(tableStart + header.length).search(/\n\s*\[/);
      const end = nextTable < 0 ? text.length : tableStart + header.length + nextTable;
      const body = text.slice(tableStart, end);
      const match = /^(\s*conductor\s*=\s*)("(?:[^"\\]|\\.)*"|'[^']*')/m.exec(body);
      if (match) {
        const start = tableStart + match.index + match[1].length;
        updated = text.slice(0, start) + quoted + text.slice(start + match[2].length);
      }
    }
    if (updated === null) updated = before + quoted + text.slice(editor.selectionEnd);
    editor.value = updated;
    editor.setSelectionRange(caret, caret);
    editor.focus();
    updateGutter();
    schedule(0);
  }

  // ---- Downloads and links ---------------------------------------------------

  function download(format) {
    const name = fileName();
    const files = { [name]: editor.value };
    const args = format === 'svg'
      ? optionArgs().concat(['--svg', 'output', '-o', 'discarded', name])
      : optionArgs().concat(['--format', format, '-o', 'output', name]);
    const result = lc.runNow(args, files, ['output']);
    if (result.status !== 0) {
      showError(parseError(lc.text(result.stderr), name));
      return null;
    }
    const bytes = result.outputs.output;
    const kind = DOWNLOADS[format];
    const saved = name.replace(/\.(toml|dss)$/i, '') + kind.suffix;
    const url = URL.createObjectURL(new Blob([bytes], { type: kind.type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = saved;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return { name: saved, bytes };
  }

  function base64url(bytes) {
    let binary = '';
    // A chunk at a time, well within the arguments a call takes.
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  async function squeeze(bytes, stream) {
    const response = new Response(new Blob([bytes]).stream().pipeThrough(stream));
    return new Uint8Array(await response.arrayBuffer());
  }

  // The page's fragment: the file's name, its text deflated, the options.
  async function link() {
    const compressed = await squeeze(new TextEncoder().encode(editor.value), new CompressionStream('deflate-raw'));
    const parameters = new URLSearchParams({ name: fileName(), ...optionState(), z: base64url(compressed) });
    const url = new URL(location.href);
    url.hash = parameters.toString();
    return url.toString();
  }

  // The bytes `bytes` inflate to, but never more than `limit` of them: a
  // link's few kilobytes may inflate to gigabytes. The deflated bytes go in
  // a few hundred at a time, as the inflated ones are taken, so that no more
  // than a few hundred kilobytes are inflated ahead of the count.
  async function inflate(bytes, limit) {
    let offset = 0;
    const deflated = new ReadableStream({
      pull(controller) {
        if (offset >= bytes.length) {
          controller.close();
          return;
        }
        controller.enqueue(bytes.slice(offset, offset + 256));
        offset += 256;
      },
    }, { highWaterMark: 0 });
    const reader = deflated.pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        reader.cancel().catch(() => {});
        const error = new Error(`its line file holds more than ${limit / 1024 / 1024} MB, more than any input ` +
          'of line-constants may');
        error.tooLarge = true;
        throw error;
      }
      chunks.push(value);
    }
    const joined = new Uint8Array(total);
    let at = 0;
    for (const chunk of chunks) {
      joined.set(chunk, at);
      at += chunk.length;
    }
    return joined;
  }

  // Opens the line file of the page's fragment: true when there is one and
  // it opened; false when there is none; a notice, and false, when the
  // fragment is there but carries no file that the page can read.
  async function openLink() {
    const fragment = location.hash.slice(1);
    if (fragment === '') return false;
    const parameters = new URLSearchParams(fragment);
    // Each step, and what to say when it fails.
    const step = async (why, work) => {
      try {
        return await work();
      } catch (error) {
        throw new Error(error.tooLarge ? error.message : why);
      }
    };
    try {
      if (!parameters.has('z')) throw new Error('it carries no line file (no z=)');
      const deflated = await step('its line file is not in the base64url of a link', () =>
        fromBase64url(parameters.get('z')));
      const bytes = await step('its line file is not deflated text', () => inflate(deflated, lc.maxInputBytes));
      const text = await step('its line file is not text (UTF-8)', () =>
        new TextDecoder('utf-8', { fatal: true }).decode(bytes));
      const options = {};
      for (const key of Object.values(OPTION_KEYS)) if (parameters.has(key)) options[key] = parameters.get(key);
      setOptionState(options);
      $('example').value = '';
      setNotice('');
      setText(parameters.get('name') || 'line.toml', text);
      return true;
    } catch (error) {
      setNotice(`The link does not open: ${error.message}.`);
      return false;
    }
  }

  // A marked line above the results that stays until the next file is
  // chosen: what happened to a link.
  function setNotice(text) {
    const notice = $('notice');
    notice.textContent = text;
    notice.hidden = text === '';
  }

  async function share() {
    const url = await link();
    history.replaceState(null, '', url);
    try {
      await navigator.clipboard.writeText(url);
      setStatus('Link copied: it carries the line file and the options.');
    } catch (error) {
      setStatus('The address bar now carries the line file and the options.');
    }
    return url;
  }

  // ---- Files ----------------------------------------------------------------

  function readLocalFile(file) {
    const reader = new FileReader();
    reader.onload = () => {
      $('example').value = '';
      setNotice('');
      setText(file.name, String(reader.result));
    };
    reader.readAsText(file);
  }

  function lineConstantsPage() {
    lc.page = lc.page || {};
    return lc.page;
  }

  // ---- Start -----------------------------------------------------------------

  function start() {
    readCapabilities();
    const examples = window.lineConstantsExamples || {};
    const menu = $('example');
    const none = document.createElement('option');
    none.value = '';
    none.textContent = '(your own file)';
    menu.append(none);
    for (const name of Object.keys(examples)) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      menu.append(option);
    }
    menu.addEventListener('change', () => {
      if (!menu.value) return;
      setNotice('');
      setText(menu.value, examples[menu.value]);
    });
    editor.addEventListener('input', (event) => {
      if (state.inputTime === null) state.inputTime = event.timeStamp;
      $('example').value = '';
      updateGutter();
      schedule(0);
    });
    editor.addEventListener('scroll', drawGutter);
    window.addEventListener('resize', () => {
      drawGutter();
      // The plots are drawn for the results' width.
      const width = $('results').clientWidth;
      if (width !== state.resultsWidth) {
        state.resultsWidth = width;
        schedule(150);
      }
    });
    $('file-name').addEventListener('input', () => schedule(150));
    for (const id of Object.keys(OPTION_KEYS)) {
      $(id).addEventListener('input', () => schedule(0));
      $(id).addEventListener('change', () => schedule(0));
    }
    $('error').addEventListener('click', () => {
      const box = $('error');
      if (box.dataset.line) goTo(Number(box.dataset.line), Number(box.dataset.column || 1));
    });
    $('open').addEventListener('change', (event) => {
      if (event.target.files[0]) readLocalFile(event.target.files[0]);
      event.target.value = '';
    });
    const frame = $('editor-frame');
    frame.addEventListener('dragover', (event) => {
      event.preventDefault();
      frame.classList.add('dropping');
    });
    frame.addEventListener('dragleave', () => frame.classList.remove('dropping'));
    frame.addEventListener('drop', (event) => {
      event.preventDefault();
      frame.classList.remove('dropping');
      const file = event.dataTransfer.files[0];
      if (file) readLocalFile(file);
    });
    $('download').addEventListener('click', () => download($('download-format').value));
    $('share').addEventListener('click', share);
    $('library-search').addEventListener('input', renderLibrary);
    window.addEventListener('hashchange', () => {
      openLink().then((opened) => {
        if (!opened && $('notice').textContent !== '') {
          $('notice').textContent += ' The page keeps the file it had.';
        }
      });
    });
    Object.assign(lineConstantsPage(), { download, link, setText, renderResults, compute: () => compute({ draw: true }) });
    loadLibrary();
    openLink().then((opened) => {
      if (opened) return;
      const first = examples['ieee13-601.toml'] !== undefined ? 'ieee13-601.toml' : Object.keys(examples)[0];
      if (first) {
        menu.value = first;
        setText(first, examples[first]);
        if ($('notice').textContent !== '') $('notice').textContent += ` The page shows the example ${first} instead.`;
      }
    });
  }

  lc.ready.then(start, (error) => {
    $('error').textContent = 'The module could not be loaded: ' + error;
    $('error').hidden = false;
  });
})();
