// Colours for the grammar editor, and the bracket that matches the one at the caret. A small
// tokenizer of its own: comments, the operators of rules and synonyms, brackets, and the
// labels (FUNCTION:form) that rules are written in.
'use strict';

const GRAMMAR_TOKEN = new RegExp([
  '(#[^\\n]*)',                     // 1: a comment to the end of the line
  '((?:^|(?<=\\s))\\/\\/[^\\n]*)',  // 2: a comment from "//" where an item could begin
  '(=[+!]?|<-|;|\\|\\||[?*+])',      // 3: operators
  '([()\\[\\]{}])',                  // 4: brackets
  '([^\\s()\\[\\]{};|?*+=#]*:[^\\s()\\[\\]{};|?*+=#]*)',  // 5: a label
].join('|'), 'gm');

const CLASS_OF_GROUP = [null, 'hl-comment', 'hl-comment', 'hl-op', 'hl-bracket', 'hl-label'];
const PAIRS = { '(': ')', '[': ']', '{': '}' };
const CLOSERS = { ')': '(', ']': '[', '}': '{' };

// [{start, end, kind}] for the coloured parts of `text`, in order.
function grammarTokens(text) {
  const tokens = [];
  GRAMMAR_TOKEN.lastIndex = 0;
  for (let found; (found = GRAMMAR_TOKEN.exec(text));) {
    if (found[0] === '') {
      GRAMMAR_TOKEN.lastIndex += 1;
      continue;
    }
    const group = found.findIndex((part, i) => i > 0 && part !== undefined);
    tokens.push({ start: found.index, end: found.index + found[0].length,
                  kind: CLASS_OF_GROUP[group] });
  }
  return tokens;
}

// The bracket tokens at the caret (just before it, or else just after) and its partner: indexes
// into `tokens`, the partner -1 when it has none.
function matchingBracket(tokens, text, caret) {
  const at = tokens.findIndex((t) => t.kind === 'hl-bracket' && t.end === caret) >= 0
    ? tokens.findIndex((t) => t.kind === 'hl-bracket' && t.end === caret)
    : tokens.findIndex((t) => t.kind === 'hl-bracket' && t.start === caret);
  if (at < 0) return null;
  const bracket = text[tokens[at].start];
  const forward = bracket in PAIRS;
  const mate = forward ? PAIRS[bracket] : CLOSERS[bracket];
  let depth = 0;
  for (let i = at; i >= 0 && i < tokens.length; i += forward ? 1 : -1) {
    if (tokens[i].kind !== 'hl-bracket') continue;
    const c = text[tokens[i].start];
    if (c === bracket) ++depth;
    else if (c === mate && --depth === 0) return { at, partner: i };
  }
  return { at, partner: -1 };
}

function escapeHtml(text) {
  return text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' }[c]));
}

// The text as HTML with its tokens coloured and the brackets of `match` marked.
function highlightHtml(text, tokens, match) {
  let html = '', done = 0;
  tokens.forEach((token, i) => {
    html += escapeHtml(text.slice(done, token.start));
    let kind = token.kind;
    if (match && (i === match.at || i === match.partner)) {
      kind += match.partner < 0 ? ' hl-unmatched' : ' hl-match';
    }
    html += `<span class="${kind}">${escapeHtml(text.slice(token.start, token.end))}</span>`;
    done = token.end;
  });
  return html + escapeHtml(text.slice(done)) + '\n';
}
