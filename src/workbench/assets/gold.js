// Gold trees in the page: each sentence's mark (found, lost, changed), the summary that
// `synthor --gold` prints, the discriminant panel that narrows a sentence's trees to the one to
// accept as gold, and a lost gold tree's brackets against the closest parse.
'use strict';

const GOLD_MARKS = {
  found: 'gold found',
  lost: 'gold lost',
  changed: 'gold changed',
};

// The sent_id of a sentence, from its "# sent_id = ..." comment; '' when it has none.
function sentIdOf(sentence) {
  for (const line of sentence.comments || []) {
    const found = /^# sent_id = (.*?)\s*$/.exec(line);
    if (found) return found[1];
  }
  return '';
}

// What a parse request sends for the sentence at `index`: with its sent_id and its place, by
// which the server finds its gold record.
function sentenceItem(sentence, index) {
  return { text: sentence.text, id: sentIdOf(sentence), number: index + 1 };
}

function goldBadge(result) {
  if (!state.gold || !result) return [];
  if (result.goldProblem) {
    const badge = element('span', 'badge gold-problem', 'gold does not fit');
    badge.title = result.goldProblem;
    return [badge];
  }
  if (!result.gold) return [];
  const badge = element('span', `badge gold-${result.gold}`, GOLD_MARKS[result.gold]);
  badge.title = result.gold === 'changed'
    ? 'the gold tree is still there, but its decisions no longer pick it out alone'
    : result.gold === 'lost' ? 'no complete tree is the gold tree' : 'a complete tree is the gold tree';
  return [badge];
}

// The sums of no sentence, for a corpus without sentences.
const EMPTY_GOLD = {
  sentences: 0, errors: 0, skipped: 0, valid: 0, goldFound: 0, trees: 0, found: 0, lost: 0,
  changed: 0, first: { matched: 0, gold: 0, test: 0, crossing: 0, exact: 0 },
  best: { matched: 0, gold: 0, test: 0, crossing: 0, exact: 0 },
};

// Whether a row with gold mark `mark` passes the gold filter `wanted`. "changed" keeps the
// sentences whose gold needs a look: lost, or no longer picked out by its decisions.
function goldPasses(wanted, mark) {
  if (wanted === 'changed') return mark === 'lost' || mark === 'changed';
  if (wanted === 'none') return mark === '';
  return mark === wanted;
}

// The gold sums of two answers added up.
function mergeGold(total, part) {
  if (!part) return total;
  if (!total) return JSON.parse(JSON.stringify(part));
  for (const key of Object.keys(part)) {
    if (typeof part[key] === 'number') total[key] += part[key];
  }
  for (const choice of ['first', 'best']) {
    for (const key of Object.keys(part[choice])) total[choice][key] += part[choice][key];
  }
  return total;
}

// evalb's figures from the summed counts, as `synthor --gold` works them out.
function goldFigures(sums) {
  const percent = (a, b) => (b === 0 ? 0 : (100 * a) / b);
  const figures = (counts) => {
    const recall = percent(counts.matched, counts.gold);
    const precision = percent(counts.matched, counts.test);
    return {
      recall, precision,
      fMeasure: recall + precision === 0 ? 0 : (2 * recall * precision) / (recall + precision),
      completeMatch: percent(counts.exact, sums.valid),
    };
  };
  return { first: figures(sums.first), best: figures(sums.best),
           goldFound: percent(sums.goldFound, sums.valid) };
}

function renderGoldSummary(sums) {
  const line = $('gold-summary');
  if (!state.gold) return;
  line.hidden = false;
  if (!sums) {
    line.textContent = 'gold: …';
    return;
  }
  if (!sums.valid) {
    line.replaceChildren(element('strong', '', 'gold '), element('span', '',
      `no sentence of ${sums.sentences} has a gold tree yet: choose one under its trees`));
    return;
  }
  const f = goldFigures(sums);
  const fixed = (value) => value.toFixed(2);
  line.replaceChildren(
    element('strong', '', 'gold '),
    element('span', '', `${sums.valid} of ${sums.sentences} sentences scored` +
            (sums.skipped ? ` (${sums.skipped} partial records)` : '') + ': '),
    element('span', 'figure', `F ${fixed(f.first.fMeasure)}`),
    element('span', '', ` (R ${fixed(f.first.recall)}, P ${fixed(f.first.precision)}), ` +
            `complete match ${fixed(f.first.completeMatch)} %; best tree F ` +
            `${fixed(f.best.fMeasure)}; gold found ${fixed(f.goldFound)} %`),
    element('span', sums.lost ? 'badge gold-lost' : '', ` ${sums.lost} lost`),
    element('span', sums.changed ? 'badge gold-changed' : '', ` ${sums.changed} changed`));
  if (state.goldError) line.append(element('span', 'problem', ` ${state.goldError}`));
}

// --- The discriminant panel -----------------------------------------------------------------

// The decisions and discriminants of the sentence shown, for the grammar in use.
async function loadDiscriminants(sentence) {
  const grammar = state.lastGood, version = state.grammarVersion;
  const asked = JSON.stringify([version, sentence.decisions]);
  if (sentence.asking === asked) return;  // the same question is on its way
  sentence.asking = asked;
  if (!sentence.narrowing || sentence.narrowing.version !== version) sentence.goldNote = '';
  const { status, data } = await call('/api/discriminants', {
    grammar, sentence: sentenceItem(sentence, state.sentences.indexOf(sentence)),
    decisions: sentence.decisions.map((d) => ({ discriminant: d.id, keep: d.keep })),
  });
  if (sentence.asking === asked) sentence.asking = null;
  // A later grammar or decision has asked since: its answer is the one to show.
  if (JSON.stringify([state.grammarVersion, sentence.decisions]) !== asked) return;
  sentence.narrowing = status === 200 ? { version, ...data } : { version, error: data.error };
  if (state.sentences[state.selected] === sentence) renderTrees();
}

// The decisions the gold record keeps, as the panel starts with them.
async function loadGoldDecisions(sentence) {
  const id = sentIdOf(sentence);
  sentence.decisions = [];
  if (!id) return;
  const { status, data } = await call('/api/gold', { id });
  if (status === 200 && data.gold) {
    sentence.decisions = data.gold.decisions.map((d) => ({
      id: d.discriminant, label: d.label, start: d.start, end: d.end, keep: d.keep }));
  }
}

function decide(sentence, discriminant, keep) {
  sentence.decisions.push({ ...discriminant, keep });
  loadDiscriminants(sentence);
}

function undoDecision(sentence, index) {
  sentence.decisions.splice(index, 1);
  loadDiscriminants(sentence);
}

// The word forms of a sentence; an ambiguous word, which the word list leaves empty, takes its
// form from the trees.
function wordForms(result) {
  const forms = ((result && result.words) || []).map((w) => w.wordForm);
  const pending = [...((result && result.trees) || [])];
  while (pending.length) {
    const node = pending.pop();
    if (node.children) pending.push(...node.children);
    else if (!forms[node.start]) forms[node.start] = node.wordForm;
  }
  return forms;
}

function spanWords(result, start, end) {
  return wordForms(result).slice(start, end).join(' ');
}

async function acceptGold(sentence, choice) {
  const id = sentIdOf(sentence);
  const { status, data } = await call('/api/gold', {
    grammar: state.lastGood, sentence: sentenceItem(sentence, state.sentences.indexOf(sentence)),
    id, base: state.goldVersion, ...choice,
    decisions: sentence.decisions.map((d) => ({ discriminant: d.id, keep: d.keep })),
  });
  if (status === 200) {
    state.goldVersion = data.version;
    sentence.goldNote = `tree A${data.tree + 1} recorded as gold in ` +
                        data.saved.split('/').pop();
    sentence.pictures = null;  // its mark is fetched again with the trees
    await parseAll();
  } else if (status === 409 && data.version) {
    state.goldVersion = data.version;
    sentence.goldNote = 'not recorded: the gold file has changed since this page read it ' +
                        '(accept again to record over it)';
  } else {
    sentence.goldNote = `not recorded: ${data.error}`;
  }
  renderTrees();
}

// The panel above the trees: what the gold says, the decisions taken, the discriminants left.
function renderGoldPanel(sentence, result, box) {
  if (!state.gold || result.status !== 'complete') return;
  const panel = element('div', 'gold-panel');
  panel.id = 'gold-panel';
  const id = sentIdOf(sentence);
  if (result.gold === 'found') {
    panel.append(element('p', 'gold-found', `Gold: tree A${result.goldTree + 1} is the gold tree.`));
  } else if (result.gold === 'lost') {
    panel.append(element('p', 'gold-lost', 'Gold: no complete tree is the gold tree.'));
  } else if (result.gold === 'changed') {
    panel.append(element('p', 'gold-changed',
                         `Gold: tree A${result.goldTree + 1} is the gold tree, but its ` +
                         'decisions no longer pick it out alone: decide again.'));
  }
  if (!id) {
    panel.append(element('p', 'problem', 'Give this sentence a sent_id ' +
                         '(a "# sent_id = ..." comment) to record its gold tree.'));
    box.append(panel);
    return;
  }
  const narrowing = sentence.narrowing;
  if (!narrowing || narrowing.version !== state.grammarVersion) {
    if (!sentence.decisions) {
      loadGoldDecisions(sentence).then(() => loadDiscriminants(sentence));
    } else {
      loadDiscriminants(sentence);
    }
    panel.append(element('p', 'state', 'finding the constituents that tell the trees apart…'));
    box.append(panel);
    return;
  }
  if (narrowing.error) {
    panel.append(element('p', 'problem', narrowing.error));
    box.append(panel);
    return;
  }
  const left = narrowing.trees.length;
  panel.append(element('p', 'narrowed', left === 1
    ? `One tree left: A${narrowing.trees[0] + 1}.`
    : left === 0 ? 'No tree agrees with every decision: undo one.'
      : `${left} of ${narrowing.completeTrees} trees left.`));
  if (sentence.decisions.length) {
    const list = element('ul', 'decisions');
    sentence.decisions.forEach((d, i) => {
      const item = element('li', d.keep ? 'keep' : 'reject',
                           `${d.keep ? '✔' : '✘'} ${d.label} “${spanWords(result, d.start, d.end)}”`);
      const undo = element('button', 'undo', 'undo');
      undo.type = 'button';
      undo.addEventListener('click', () => undoDecision(sentence, i));
      item.append(' ', undo);
      list.append(item);
    });
    panel.append(list);
  }
  if (narrowing.discriminants.length) {
    const table = element('table', 'discriminants');
    const head = table.createTHead().insertRow();
    for (const title of ['constituent', 'words', 'trees', 'right?']) {
      head.append(element('th', '', title));
    }
    const body = table.createTBody();
    for (const d of narrowing.discriminants) {
      const row = body.insertRow();
      row.dataset.id = d.id;
      const yes = element('button', 'yes', 'yes');
      const no = element('button', 'no', 'no');
      yes.type = no.type = 'button';
      yes.title = 'the right tree has this constituent';
      no.title = 'the right tree does not have it';
      yes.addEventListener('click', () => decide(sentence, d, true));
      no.addEventListener('click', () => decide(sentence, d, false));
      const buttons = element('td', 'answer');
      buttons.append(yes, no);
      row.append(element('td', 'label', d.label), element('td', '', spanWords(result, d.start, d.end)),
                 element('td', 'count', `${d.trees} of ${left}`), buttons);
    }
    panel.append(table);
  }
  const accept = element('button', 'accept', left === 1 ? 'Accept as gold' : 'Accept as gold (decide until one tree is left)');
  accept.type = 'button';
  accept.id = 'accept-gold';
  accept.disabled = left !== 1;
  accept.addEventListener('click', () => acceptGold(sentence, { tree: narrowing.trees[0] }));
  panel.append(accept);
  if (sentence.goldNote) panel.append(element('span', 'state gold-note', ` ${sentence.goldNote}`));
  box.append(panel);
}

// The trees the decisions ruled out are dimmed, and the gold tree is named so.
function markTrees(sentence, result, picture) {
  const groups = picture.querySelectorAll('svg > g[transform]');
  const narrowing = sentence.narrowing;
  const left = narrowing && !narrowing.error && narrowing.version === state.grammarVersion
    ? new Set(narrowing.trees) : null;
  groups.forEach((group, i) => {
    group.classList.toggle('ruled-out', left !== null && !left.has(i));
    if (result.goldTree === i) {
      group.classList.add('gold-tree');
      const title = group.querySelector('text.title');
      if (title) title.textContent += ' — gold tree';
    }
  });
}

// A lost gold tree: its brackets the closest tree misses, and those it has beyond the gold, as
// bars under the sentence's words.
function renderGoldDiff(result, box) {
  const diff = result.goldDiff;
  if (!diff) return;
  const words = wordForms(result);
  const chart = element('div', 'gold-diff');
  chart.id = 'gold-diff';
  chart.append(element('p', '', `Against the closest tree, A${diff.tree + 1}: ` +
                       `${diff.missing.length} brackets missing, ${diff.extra.length} extra.`));
  const grid = element('div', 'bracket-grid');
  grid.style.gridTemplateColumns = `repeat(${Math.max(1, words.length)}, auto)`;
  words.forEach((word, i) => {
    const cell = element('div', 'word', word);
    cell.style.gridColumn = `${i + 1}`;
    grid.append(cell);
  });
  const bar = (bracket, kind) => {
    const drawn = element('div', `bracket ${kind}`,
                          `${kind === 'missing' ? '−' : '+'} ${bracket.label}`);
    drawn.style.gridColumn = `${bracket.start + 1} / ${bracket.end + 1}`;
    drawn.title = `${kind === 'missing' ? 'in the gold tree only' : 'in the parse only'}: ` +
                  `${bracket.label} over words ${bracket.positions.map((p) => p + 1).join(', ')}`;
    grid.append(drawn);
  };
  diff.missing.forEach((b) => bar(b, 'missing'));
  diff.extra.forEach((b) => bar(b, 'extra'));
  chart.append(grid);
  box.append(chart);
}
