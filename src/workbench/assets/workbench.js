// The workbench page: edits the grammar, compiles it after a pause, parses every sentence with
// the last grammar that compiled, and shows statuses, trees, traces and coverage.
'use strict';

const COMPILE_PAUSE_MS = 400;

const state = {
  limits: { maxSentences: 200 },
  lastGood: null,      // the text of the last grammar that compiled; parses use it
  rules: [],           // of that grammar, in file order: {line, column, text}
  grammarVersion: 0,   // counts the grammars that compiled
  sentences: [],       // {label, text, result, previous, version}
  selected: -1,
  coverage: null,
  version: null,       // of the grammar file the editor's text came from
  savedText: '',       // the text of that version
  conflictVersion: null,
  compiledText: null,  // the text compiled last, and its number of errors
  errors: 0,
  parsing: null,       // the AbortController of the parses running
  retrying: null,      // the timer that asks for the server while it cannot be reached
  // Names this page to the server, which stops its parses of a grammar once a newer one came.
  page: Math.random().toString(36).slice(2) + Date.now().toString(36),
  compileTimer: null,
  compiling: 0,        // a number for each compile request, so that late answers are dropped
  ruleFilter: null,    // the rule whose sentences alone the list shows, by number
  gold: false,         // whether the server has a gold file (--gold)
  goldVersion: null,   // of the gold file, as the last answer saw it
  goldError: null,     // why the gold file cannot be read
};

const $ = (id) => document.getElementById(id);

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// A call to the server; {status: 0} when it cannot be reached. An aborted call throws.
async function call(path, body, signal) {
  const options = body === undefined ? {} : {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  };
  options.signal = signal;
  let response;
  try {
    response = await fetch(path, options);
  } catch (e) {
    if (e.name === 'AbortError') throw e;
    return { status: 0, data: { error: 'the server is not reachable' } };
  }
  let data = null;
  try { data = await response.json(); } catch (e) { data = { error: 'the answer was not JSON' }; }
  return { status: response.status, data };
}

// --- The editor --------------------------------------------------------------------------------

function renderGutter(diagnostics) {
  const text = $('grammar').value;
  const lines = text.split('\n').length;
  const marks = new Map();
  for (const d of diagnostics) {
    if (d.line < 1) continue;
    const kept = marks.get(d.line);
    if (!kept || d.severity === 'error') marks.set(d.line, d);
  }
  const gutter = $('gutter');
  gutter.replaceChildren();
  for (let line = 1; line <= Math.max(lines, 1); ++line) {
    const row = element('div', '', String(line));
    row.dataset.line = line;
    const mark = marks.get(line);
    if (mark) {
      row.className = mark.severity;
      row.title = mark.message;
    }
    gutter.append(row);
  }
  gutter.scrollTop = $('grammar').scrollTop;
}

function renderDiagnostics(diagnostics) {
  const list = $('diagnostics');
  list.replaceChildren();
  for (const d of diagnostics) {
    const where = d.line ? `line ${d.line}${d.column ? ', column ' + d.column : ''}: ` : '';
    const item = element('li', d.severity, `${d.severity}: ${where}${d.message}`);
    item.dataset.line = d.line;
    item.tabIndex = 0;
    item.addEventListener('click', () => goToLine(d.line));
    list.append(item);
  }
  renderGutter(diagnostics);
}

// Draws the editor's text in colour, with the bracket at the caret and its partner marked.
function renderHighlight() {
  const area = $('grammar'), picture = $('highlight');
  const text = area.value;
  const tokens = grammarTokens(text);
  const caret = area.selectionStart === area.selectionEnd ? area.selectionStart : -1;
  picture.innerHTML = highlightHtml(text, tokens, caret < 0 ? null
                                                             : matchingBracket(tokens, text, caret));
  picture.scrollTop = area.scrollTop;
  picture.scrollLeft = area.scrollLeft;
}

function goToLine(line) {
  const area = $('grammar');
  const lines = area.value.split('\n');
  let offset = 0;
  for (let i = 0; i < line - 1 && i < lines.length; ++i) offset += lines[i].length + 1;
  area.focus();
  area.setSelectionRange(offset, offset + (lines[line - 1] || '').length);
  area.scrollTop = Math.max(0, (line - 5) * 18);
}

function setGrammarState(text, problem) {
  const node = $('grammar-state');
  node.textContent = text;
  node.className = 'state' + (problem ? ' error' : '');
}

function compileSoon() {
  renderGutter([]);
  clearTimeout(state.compileTimer);
  state.compileTimer = setTimeout(compileNow, COMPILE_PAUSE_MS);
}

async function compileNow() {
  const text = $('grammar').value;
  const ticket = ++state.compiling;
  const { status, data } = await call('/api/compile', { grammar: text });
  if (ticket !== state.compiling) return;  // the grammar has changed since
  if (status === 0) return serverLost();
  if (status !== 200) {
    setGrammarState(`cannot compile: ${data.error}`, true);
    return;
  }
  renderDiagnostics(data.diagnostics);
  const errors = data.diagnostics.filter((d) => d.severity === 'error').length;
  state.compiledText = text;
  state.errors = errors;
  const warnings = data.diagnostics.length - errors;
  if (!data.ok) {
    setGrammarState(`${errors} error${errors === 1 ? '' : 's'}` +
                    (state.lastGood !== null ? ': the last good grammar stays in use' : ''), true);
    return;
  }
  setGrammarState(warnings ? `compiled, ${warnings} warning${warnings === 1 ? '' : 's'}`
                           : 'compiled', false);
  if (text === state.lastGood) return;
  state.lastGood = text;
  const renumbered = data.rules.length !== state.rules.length;
  state.rules = data.rules;
  // An edit within a rule keeps its number, and the list keeps showing its sentences.
  if (state.ruleFilter !== null) showRuleSentences(renumbered ? null : state.ruleFilter);
  ++state.grammarVersion;
  await parseAll();
}

// --- Parsing -----------------------------------------------------------------------------------

function describeChange(previous, result) {
  if (!previous || !result) return null;
  const wasComplete = previous.status === 'complete', isComplete = result.status === 'complete';
  if (wasComplete && !isComplete) return { kind: 'lost', text: 'lost its complete tree' };
  if (!wasComplete && isComplete) return { kind: 'gained', text: 'gained a complete tree' };
  if (wasComplete && previous.completeTrees !== result.completeTrees) {
    return { kind: 'changed', text: `${previous.completeTrees} → ${result.completeTrees} trees` };
  }
  return null;
}

function mergeCoverage(total, part) {
  if (!total) return part;
  for (const key of ['sentences', 'complete', 'partial', 'abandoned', 'empty', 'malformed']) {
    total[key] += part[key];
  }
  part.rules.forEach((rule, i) => {
    total.rules[i].built += rule.built;
    total.rules[i].inComplete += rule.inComplete;
  });
  return total;
}

// Statuses and counts for every sentence, a few batches at a time (as many as the server runs
// parses at once); the pictures only for the sentence shown. A newer grammar aborts the parses
// of the older one, here and on the server.
async function parseAll() {
  const grammar = state.lastGood, version = state.grammarVersion;
  if (grammar === null) return;
  if (state.parsing) state.parsing.abort();
  const controller = new AbortController();
  state.parsing = controller;
  const step = Math.max(1, state.limits.maxSentences);
  const batches = [];
  for (let first = 0; first < state.sentences.length; first += step) batches.push(first);
  let coverage = null, gold = null, done = 0, failure = null;
  showProgress(0);
  const shown = showSelectedTrees();
  const worker = async () => {
    while (batches.length && !failure) {
      const first = batches.shift();
      const batch = state.sentences.slice(first, first + step);
      const sentences = state.gold ? batch.map((s, i) => sentenceItem(s, first + i))
                                   : batch.map((s) => s.text);
      const { status, data } = await call('/api/parse', {
        grammar, sentences, pictures: false,
        page: state.page, generation: version,
      }, controller.signal);
      if (version !== state.grammarVersion) return;  // a newer grammar is being parsed
      if (status === 0) {
        failure = data.error;
        serverLost();
        return;
      }
      if (status !== 200) {
        failure = data.error;
        return;
      }
      data.results.forEach((result, i) => storeResult(batch[i], result, version));
      coverage = mergeCoverage(coverage, data.coverage);
      gold = mergeGold(gold, data.gold);
      if (data.goldVersion) state.goldVersion = data.goldVersion;
      state.goldError = data.goldError || null;
      done += batch.length;
      showProgress(done);
      renderRows(first, batch.length);
    }
  };
  const workers = Math.max(1, Math.min(state.limits.maxParses || 1, batches.length));
  try {
    await Promise.all(Array.from({ length: workers }, worker));
  } catch (e) {
    if (e.name === 'AbortError') return;
    failure = 'the server did not answer';
  }
  if (version !== state.grammarVersion) return;
  state.parsing = null;
  if (failure) {
    setGrammarState(`parse failed: ${failure}`, true);
    return;
  }
  state.coverage = coverage || emptyCoverage();
  showProgress(null);
  renderGoldSummary(gold || mergeGold(null, EMPTY_GOLD));
  renderFilter();
  renderCoverage();
  await shown;
}

function emptyCoverage() {
  return { sentences: 0, complete: 0, partial: 0, abandoned: 0, empty: 0, malformed: 0,
           rules: state.rules.map((rule, i) => ({ rule: i, line: rule.line, text: rule.text,
                                                   built: 0, inComplete: 0 })) };
}

function storeResult(sentence, result, version) {
  if (sentence.version !== version) {
    sentence.previous = sentence.result;
    sentence.version = version;
  }
  sentence.result = result;
}

function showProgress(done) {
  const line = $('progress');
  const total = state.sentences.length;
  if (done === null || !total) {
    line.textContent = '';
    line.hidden = true;
    return;
  }
  line.hidden = false;
  line.textContent = `parsing: ${done.toLocaleString('en')} of ${total.toLocaleString('en')} ` +
                     'sentences; the statuses not yet parsed are of the grammar before';
}

// The trees of the sentence shown, with the grammar in use, fetched once per grammar.
async function showSelectedTrees() {
  const index = state.selected, sentence = state.sentences[index];
  const grammar = state.lastGood, version = state.grammarVersion;
  if (!sentence || grammar === null) return renderTrees();
  if (sentence.pictures && sentence.pictures.version === version) return renderTrees();
  const item = state.gold ? sentenceItem(sentence, index) : sentence.text;
  const { status, data } = await call('/api/parse', { grammar, sentences: [item] });
  if (version !== state.grammarVersion || status !== 200) return;
  sentence.pictures = { version, result: data.results[0] };
  if (state.selected === index) renderTrees();
}

function statusBadges(result) {
  const badges = [];
  if (!result) return [element('span', 'badge empty', '…')];
  if (result.status === 'complete') {
    const n = result.completeTrees;
    badges.push(element('span', 'badge complete', `${n} complete tree${n === 1 ? '' : 's'}`));
  } else if (result.status === 'partial') {
    badges.push(element('span', 'badge partial',
                        result.malformed.length ? 'not complete' : 'partial only'));
  } else if (result.status === 'abandoned') {
    const badge = element('span', 'badge abandoned', 'abandoned');
    badge.title = result.abandoned || '';
    badges.push(badge);
  } else {
    badges.push(element('span', 'badge empty', 'no words'));
  }
  if (result.malformed.length) {
    const badge = element('span', 'badge malformed', `${result.malformed.length} malformed`);
    badge.title = result.malformed.map((m) => `line ${m.line}: ${m.message}`).join('\n');
    badges.push(badge);
  }
  return badges.concat(goldBadge(result));
}

function firstWords(text) {
  return text.split('\n').map((line) => line.split(' ')[0]).filter((w) => w).join(' ');
}

// One row a sentence, made when the list changes; parses fill in their cells.
function renderSentences() {
  const body = $('sentences').tBodies[0];
  body.replaceChildren();
  state.sentences.forEach((sentence, i) => {
    const row = element('tr', i === state.selected ? 'selected' : '');
    row.dataset.index = i;
    row.tabIndex = i === Math.max(0, state.selected) ? 0 : -1;
    row.append(element('td', '', String(i + 1)));
    const words = element('td', 'words', firstWords(sentence.text));
    words.title = sentence.label;
    const remove = element('button', 'remove', '×');
    remove.type = 'button';
    remove.title = 'remove this sentence';
    remove.tabIndex = -1;
    const change = element('td', 'change');
    row.append(words, element('td', 'status'), change, element('td', 'actions'));
    row.cells[4].append(remove);
    row.addEventListener('click', () => select(i));
    body.append(row);
  });
  renderRows(0, state.sentences.length);
  renderFilter();
}

function renderRows(first, count) {
  const rows = $('sentences').tBodies[0].rows;
  for (let i = first; i < first + count && i < rows.length; ++i) {
    const sentence = state.sentences[i], row = rows[i];
    row.cells[2].replaceChildren(...statusBadges(sentence.result));
    const change = describeChange(sentence.previous, sentence.result);
    row.cells[3].replaceChildren(...(change ? [element('span', `badge ${change.kind}`,
                                                       change.text)] : []));
    row.dataset.status = sentence.result ? sentence.result.status : 'waiting';
    row.dataset.malformed = sentence.result && sentence.result.malformed.length ? 'yes' : 'no';
    row.dataset.change = change ? change.kind : '';
    row.dataset.gold = sentence.result && sentence.result.gold ? sentence.result.gold : '';
  }
}

// Shows the rows that pass the status and text filters.
function renderFilter() {
  const wanted = $('status-filter').value, text = $('text-filter').value.trim().toLowerCase();
  const gold = $('gold-filter').value;
  let shown = 0;
  state.sentences.forEach((sentence, i) => {
    const row = $('sentences').tBodies[0].rows[i];
    if (!row) return;
    const status = row.dataset.status;
    const passes = (wanted === 'all' || wanted === status ||
                    (wanted === 'malformed' && row.dataset.malformed === 'yes') ||
                    (wanted === 'changed' && row.dataset.change !== '')) &&
                   (gold === 'all' || goldPasses(gold, row.dataset.gold)) &&
                   takesPartIn(sentence, state.ruleFilter) &&
                   (!text || row.cells[1].textContent.toLowerCase().includes(text) ||
                    sentence.label.toLowerCase().includes(text));
    row.hidden = !passes;
    if (passes) ++shown;
  });
  $('filter-count').textContent = shown === state.sentences.length ? ''
    : `${shown} of ${state.sentences.length} shown`;
}

// Whether the sentence's parse with the grammar in use built a constituent by rule `rule`
// (null: any sentence passes).
function takesPartIn(sentence, rule) {
  if (rule === null) return true;
  return Boolean(sentence.result && sentence.result.rules && sentence.result.rules.includes(rule));
}

// Keeps only the sentences a rule built in, and says so above the list, with a way back.
function showRuleSentences(rule) {
  state.ruleFilter = rule;
  const chip = $('rule-filter');
  chip.hidden = rule === null;
  if (rule !== null) {
    const entry = state.rules[rule];
    $('rule-filter-text').textContent = `built by the rule on line ${entry ? entry.line : '?'}`;
  }
  renderFilter();
  if (rule !== null) $('sentence-list').scrollIntoView({ block: 'nearest' });
}

function renderCoverage() {
  const box = $('coverage');
  box.replaceChildren();
  const c = state.coverage;
  if (!c) return;
  box.append(element('p', 'totals',
                     `${c.sentences} sentences: ${c.complete} complete, ${c.partial} partial only, ` +
                     `${c.malformed} with malformed lines, ${c.abandoned} abandoned`));
  const table = element('table', 'rules');
  const head = table.createTHead().insertRow();
  for (const title of ['line', 'rule', 'built', 'in complete trees', 'sentences']) {
    head.append(element('th', '', title));
  }
  const body = table.createTBody();
  for (const rule of c.rules) {
    const row = body.insertRow();
    if (rule.built === 0) row.className = 'never';
    const count = state.sentences.filter((sentence) => takesPartIn(sentence, rule.rule)).length;
    const list = element('button', 'rule-sentences', String(count));
    list.type = 'button';
    list.title = 'show the sentences this rule built in';
    list.disabled = count === 0;
    list.addEventListener('click', (event) => {
      event.stopPropagation();
      showRuleSentences(rule.rule);
    });
    const sentences = element('td', 'count');
    sentences.append(list);
    row.append(element('td', 'count', String(rule.line)), element('td', 'rule', rule.text),
               element('td', 'count', String(rule.built)),
               element('td', 'count', String(rule.inComplete)), sentences);
    row.tabIndex = 0;
    row.addEventListener('click', () => goToLine(rule.line));
  }
  box.append(table);
}

// --- Trees -------------------------------------------------------------------------------------

// The trees' nodes in the order the picture draws their boxes: each tree depth first, a node
// before its children, left to right.
function nodesInDrawingOrder(trees) {
  const nodes = [];
  for (const tree of trees) {
    const pending = [tree];
    while (pending.length) {
      const node = pending.pop();
      nodes.push(node);
      if (node.children) pending.push(...[...node.children].reverse());
    }
  }
  return nodes;
}

function describeRule(node) {
  if (!node || !node.children) return null;  // a word
  const rule = state.rules[node.rule];
  if (!rule) return 'the root of a partial tree: no rule built it';
  return `line ${rule.line}: ${rule.text}`;
}

function renderTrees() {
  const box = $('trees');
  box.replaceChildren();
  const sentence = state.sentences[state.selected];
  $('tree-title').textContent = sentence ? `of sentence ${state.selected + 1}` : '';
  if (!sentence || !sentence.pictures) return;
  const result = sentence.pictures.result;
  if (result.status === 'abandoned') {
    box.append(element('p', 'problem', `The parse was ${result.abandoned}.`));
    return;
  }
  if (!result.svg) {
    box.append(element('p', '', 'No words to parse.'));
    return;
  }
  const head = element('div', 'tree-head');
  if (result.status === 'partial' && result.malformed.length) {
    head.textContent = 'Not complete: the sentence has malformed lines, left out of these trees';
    head.classList.add('partial-head');
  } else if (result.status === 'partial') {
    head.textContent = 'No complete tree: the two partial trees';
    head.classList.add('partial-head');
  } else {
    head.textContent = result.completeTrees > result.shownTrees
      ? `${result.shownTrees} of ${result.completeTrees} complete trees`
      : `${result.completeTrees} complete tree${result.completeTrees === 1 ? '' : 's'}`;
  }
  box.append(head);
  renderGoldPanel(sentence, result, box);
  renderGoldDiff(result, box);
  const picture = element('div', 'picture');
  const svgStart = result.svg.indexOf('<svg');
  picture.innerHTML = result.svg.slice(svgStart < 0 ? 0 : svgStart);
  markTrees(sentence, result, picture);
  box.append(picture);
  // The picture draws one box a node, in the trees' order: the boxes and nodes pair up.
  const nodes = nodesInDrawingOrder(result.trees);
  const boxes = picture.querySelectorAll('g.node, g.piece, g.word');
  boxes.forEach((drawn, i) => {
    const node = nodes[i];
    const text = describeRule(node);
    if (text === null) return;
    const label = drawn.querySelector('text').textContent;
    const title = document.createElementNS('http://www.w3.org/2000/svg', 'title');
    title.textContent = text;
    drawn.prepend(title);
    if (node.rule !== undefined) drawn.dataset.rule = node.rule;
    const show = () => { $('rule-info').textContent = `${label} ← ${text}`; };
    drawn.addEventListener('mouseenter', show);
    const rule = state.rules[node.rule];
    if (!rule) return;
    // A click, or Enter on the focused node, goes to the rule in the editor.
    drawn.setAttribute('tabindex', '0');
    drawn.setAttribute('role', 'button');
    drawn.addEventListener('focus', show);
    drawn.addEventListener('click', () => goToLine(rule.line));
  });
}

function select(index) {
  state.selected = index;
  for (const row of $('sentences').tBodies[0].rows) {
    const selected = Number(row.dataset.index) === index;
    row.classList.toggle('selected', selected);
    row.tabIndex = selected ? 0 : -1;
    row.setAttribute('aria-selected', String(selected));
  }
  $('trace-text').textContent = '';
  $('trace-count').textContent = '';
  renderTrees();
  showSelectedTrees();
}

// --- Trace -------------------------------------------------------------------------------------

let traceText = '';

async function traceSelected() {
  const sentence = state.sentences[state.selected];
  if (!sentence || state.lastGood === null) {
    $('trace-count').textContent = 'select a sentence first';
    return;
  }
  $('trace-count').textContent = 'tracing…';
  const level = Number($('trace-level').value);
  const { status, data } = await call('/api/trace',
                                      { grammar: state.lastGood, sentence: sentence.text, level });
  if (status !== 200) {
    traceText = '';
    $('trace-count').textContent = `trace failed: ${data.error}`;
    return;
  }
  traceText = data.trace + (data.truncated ? '\n[the trace was cut here]\n' : '');
  showTrace();
}

function showTrace() {
  const box = $('trace-text');
  const query = $('trace-search').value;
  box.replaceChildren();
  if (!query) {
    box.textContent = traceText;
    $('trace-count').textContent = `${traceText.split('\n').length - 1} lines`;
    return;
  }
  // Only the lines that hold the query, with it marked.
  let hits = 0;
  for (const line of traceText.split('\n')) {
    if (!line.includes(query)) continue;
    const parts = line.split(query);
    parts.forEach((part, i) => {
      if (i) box.append(element('mark', '', query));
      box.append(document.createTextNode(part));
    });
    box.append(document.createTextNode('\n'));
    hits += parts.length - 1;
  }
  $('trace-count').textContent = `${hits} match${hits === 1 ? '' : 'es'}`;
}

// --- Sentences and saving ----------------------------------------------------------------------

function newSentence(comments, text) {
  const label = comments.map((line) => line.slice(2)).join(' ') ||
                `sentence ${state.sentences.length + 1}`;
  // decisions: those of the discriminant panel (null until the gold record's are read);
  // narrowing: the panel's last answer.
  return { label, comments, text, result: null, previous: null, version: 0, pictures: null,
           decisions: null, narrowing: null, goldNote: '' };
}

// The next free number for a sent_id, past every numeric one there.
function nextSentId() {
  let highest = 0;
  for (const sentence of state.sentences) {
    for (const line of sentence.comments) {
      const found = /^# sent_id = (\d+)\s*$/.exec(line);
      if (found) highest = Math.max(highest, Number(found[1]));
    }
  }
  return highest + 1;
}

// Pasted blocks, as the corpus reads them: "# " lines before the first word line are comments
// (a "# sent_id = ..." among them names the sentence), the rest are word lines. A block
// without a sent_id gets the next free number.
function addSentences() {
  const blocks = $('new-sentences').value.split(/\n\s*\n/);
  for (const block of blocks) {
    const comments = [], words = [];
    for (const line of block.split('\n')) {
      if (!line.trim()) continue;
      if (!words.length && line.startsWith('# ')) comments.push(line);
      else words.push(line);
    }
    if (!words.length) continue;
    if (!comments.some((line) => line.startsWith('# sent_id ='))) {
      comments.unshift(`# sent_id = ${nextSentId()}`);
    }
    state.sentences.push(newSentence(comments, words.join('\n') + '\n'));
  }
  $('new-sentences').value = '';
  markCorpusChanged(true);
  renderSentences();
  parseAll();
}

function removeSentence(index) {
  state.sentences.splice(index, 1);
  if (state.selected >= state.sentences.length) state.selected = state.sentences.length - 1;
  markCorpusChanged(true);
  renderSentences();
  renderTrees();
  parseAll();
}

function markCorpusChanged(changed) {
  state.corpusChanged = changed;
  $('corpus-unsaved').hidden = !changed;
}

async function saveSentences() {
  if (!state.corpusFile) {
    $('corpus-state').textContent = 'no corpus file: start the workbench with one to save these';
    return;
  }
  const sentences = state.sentences.map((s) => ({ comments: s.comments, text: s.text }));
  const { status, data } = await call('/api/corpus', { sentences, base: state.corpusVersion });
  if (status === 200) {
    state.corpusVersion = data.version;
    markCorpusChanged(false);
    $('corpus-state').textContent = `saved (previous text in ${data.backup.split('/').pop()})`;
  } else if (status === 409) {
    $('corpus-state').textContent = 'not saved: the corpus file has changed since this page ' +
                                    'read it; reload the page to see it';
  } else {
    $('corpus-state').textContent = `not saved: ${data.error}`;
  }
}

// --- The server gone and back -----------------------------------------------------------------

const RETRY_MS = 2000;

// Says so plainly, and asks again until the server answers; then compiles and parses again.
function serverLost() {
  $('offline').hidden = false;
  setGrammarState('not compiled: the server is not reachable', true);
  if (state.retrying) return;
  state.retrying = setInterval(async () => {
    const { status } = await call('/api/session');
    if (status !== 200) return;
    clearInterval(state.retrying);
    state.retrying = null;
    $('offline').hidden = true;
    state.lastGood = null;  // the grammar is parsed again
    await compileNow();
  }, RETRY_MS);
}

// --- Keys --------------------------------------------------------------------------------------

// Up and Down (Home, End, PageUp, PageDown) move through the visible rows of the sentence list;
// the selected row is the one Tab reaches.
function onSentenceKey(event) {
  const rows = [...$('sentences').tBodies[0].rows].filter((row) => !row.hidden);
  const at = rows.indexOf(document.activeElement);
  if (at < 0) return;
  const steps = { ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10 };
  let to = null;
  if (event.key in steps) to = Math.max(0, Math.min(rows.length - 1, at + steps[event.key]));
  else if (event.key === 'Home') to = 0;
  else if (event.key === 'End') to = rows.length - 1;
  else if (event.key === 'Delete') return removeSentence(Number(rows[at].dataset.index));
  if (to === null) return;
  event.preventDefault();
  select(Number(rows[to].dataset.index));
  rows[to].focus();
}

// Enter on a focused message, coverage row or tree node does what a click does.
function onEnter(event) {
  if (event.key !== 'Enter' || event.target.tagName === 'BUTTON') return;
  const target = event.target.closest('#diagnostics li, #coverage tbody tr, #trees g[tabindex]');
  if (!target) return;
  event.preventDefault();
  target.dispatchEvent(new MouseEvent('click', { bubbles: true }));
}

// --- Saving: only over the version of the file the page edits -----------------------------------

function markUnsaved() {
  const unsaved = $('grammar').value !== state.savedText;
  $('unsaved').hidden = !unsaved;
  document.title = (unsaved ? '* ' : '') + 'synthor workbench';
}

// Asks first when the grammar has errors; `base` is the version of the file to write over.
async function save(base = state.version) {
  const text = $('grammar').value;
  const errors = state.compiledText === text ? state.errors : 0;
  if (errors && !window.confirm(`The grammar has ${errors} error${errors === 1 ? '' : 's'}. ` +
                                'Save it anyway?')) {
    $('save-state').textContent = 'not saved';
    return;
  }
  $('save-state').textContent = 'saving…';
  const { status, data } = await call('/api/save', { grammar: text, base });
  $('conflict').hidden = status !== 409;
  if (status === 200) {
    state.version = data.version;
    state.savedText = text;
    $('save-state').textContent = `saved (previous text in ${data.backup.split('/').pop()})`;
  } else if (status === 409) {
    state.conflictVersion = data.version;
    $('save-state').textContent = 'not saved';
  } else if (status === 0) {
    $('save-state').textContent = 'not saved: the server is not reachable';
    serverLost();
  } else {
    $('save-state').textContent = `not saved: ${data.error}`;
  }
  markUnsaved();
}

// The grammar file as it is now, in place of the editor's text.
async function reloadGrammar() {
  const { status, data } = await call('/api/session');
  if (status !== 200) {
    $('save-state').textContent = `cannot reload: ${data.error}`;
    return;
  }
  $('conflict').hidden = true;
  $('grammar').value = data.grammar;
  renderHighlight();
  state.version = data.version;
  state.savedText = data.grammar;
  $('save-state').textContent = 'reloaded from the file';
  markUnsaved();
  await compileNow();
}

async function start() {
  const { status, data } = await call('/api/session');
  if (status !== 200) {
    setGrammarState(`cannot start: ${data.error}`, true);
    return;
  }
  state.limits = data.limits;
  $('grammar-file').textContent = data.grammarFile.split('/').pop();
  $('grammar-file').title = data.grammarFile;
  $('grammar').value = data.grammar;
  state.version = data.version;
  state.savedText = data.grammar;
  state.sentences = data.sentences.map((s) => ({ ...newSentence(s.comments, s.text),
                                                 label: s.label }));
  state.corpusFile = data.corpusFile || null;
  state.corpusVersion = data.corpusVersion || null;
  state.gold = Boolean(data.goldFile);
  state.goldVersion = data.goldVersion || null;
  state.goldError = data.goldError || null;
  $('gold-filter-box').hidden = !state.gold;
  if (state.gold) renderGoldSummary(null);
  if (state.sentences.length) state.selected = 0;
  renderSentences();
  const area = $('grammar');
  area.addEventListener('input', compileSoon);
  area.addEventListener('input', markUnsaved);
  $('reload').addEventListener('click', reloadGrammar);
  $('overwrite').addEventListener('click', () => save(state.conflictVersion));
  window.addEventListener('beforeunload', (event) => {
    if ($('grammar').value === state.savedText) return;
    event.preventDefault();
    event.returnValue = '';
  });
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
      event.preventDefault();
      save();
    }
  });
  area.addEventListener('scroll', () => {
    $('gutter').scrollTop = area.scrollTop;
    $('highlight').scrollTop = area.scrollTop;
    $('highlight').scrollLeft = area.scrollLeft;
  });
  for (const event of ['input', 'keyup', 'click', 'select']) {
    area.addEventListener(event, renderHighlight);
  }
  document.addEventListener('selectionchange', () => {
    if (document.activeElement === area) renderHighlight();
  });
  renderHighlight();
  $('save').addEventListener('click', () => save());
  $('add').addEventListener('click', addSentences);
  $('save-sentences').addEventListener('click', saveSentences);
  $('sentences').addEventListener('keydown', onSentenceKey);
  document.addEventListener('keydown', onEnter);
  $('sentences').addEventListener('click', (event) => {
    const button = event.target.closest('button.remove');
    if (!button) return;
    event.stopPropagation();
    removeSentence(Number(button.closest('tr').dataset.index));
  }, true);
  $('trace').addEventListener('click', traceSelected);
  $('trace-search').addEventListener('input', showTrace);
  $('status-filter').addEventListener('change', renderFilter);
  $('gold-filter').addEventListener('change', renderFilter);
  $('rule-filter-clear').addEventListener('click', () => showRuleSentences(null));
  $('text-filter').addEventListener('input', renderFilter);
  await compileNow();
}

document.addEventListener('DOMContentLoaded', start);
