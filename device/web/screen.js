'use strict';
// Draws the device's screen from the window tree the emulator sends: every window at the rectangle the
// device gives it, each class by its own painter from the state its describer reports, with the
// device's own geometry (rows, line heights, scroll positions, the caret's place). The page lays out
// nothing itself. The screen is 240 × 320 device pixels: a title bar of 22 pixels at the top, a softkey
// bar of 26 pixels at the bottom, and text in the device's proportional system font, 12 pixels a line,
// each character in a box as wide as the device's advance for it (the device sends its table, setFont),
// at the place the device gives the text. Edits and the help viewer keep a fixed pitch of 6 pixels.
const Screen = (() => {
  const WIDTH = 240, HEIGHT = 320, TITLE_BAR = 22, SOFTKEY_BAR = 26;
  const CHAR_WIDTH = 6, LINE_HEIGHT = 12;

  // The device's system font: the advance of each UTF-16 unit, from the table the device sends.
  let font = { lineHeight: LINE_HEIGHT, defaultAdvance: CHAR_WIDTH, lowSurrogateAdvance: 0, ranges: [] };
  let fontGeneration = 0; // drawn windows are drawn again with a new table
  const advances = new Map();
  function setFont(table) {
    font = table;
    advances.clear();
    for (const range of table.ranges || []) range.advances.forEach((a, i) => advances.set(range.first + i, a));
    fontGeneration += 1;
  }
  function advanceOf(unit) {
    const a = advances.get(unit);
    if (a !== undefined) return a;
    return unit >= 0xDC00 && unit <= 0xDFFF ? font.lowSurrogateAdvance : font.defaultAdvance;
  }
  // Fills `node` with `value`, one box a character (a surrogate pair is one) as wide as its advance, so
  // that each character starts where the device puts it whatever the browser's font. The characters of
  // a word are kept together, so that a text the page must wrap (a message box's) breaks between words.
  function glyphs(node, value) {
    node.textContent = '';
    let word = null;
    for (const ch of String(value)) {
      if (ch === '\r') continue;
      if (ch === '\n') {
        word = null;
        node.appendChild(document.createElement('br'));
        continue;
      }
      const g = document.createElement('span');
      g.className = 'glyph';
      g.textContent = ch;
      let width = 0;
      for (let i = 0; i < ch.length; i++) width += advanceOf(ch.charCodeAt(i));
      g.style.width = width + 'px';
      if (ch === ' ') {
        word = null;
        node.appendChild(g);
        continue;
      }
      if (!word) word = el('span', 'word', node);
      word.appendChild(g);
    }
    return node;
  }
  // The lines of a text as the device laid it out: each at its [x, y] in the window, its device width.
  function deviceLines(parent, lines) {
    return (lines || []).map((line) => {
      const node = el('div', 'line', parent);
      place(node, box(line.x, line.y, line.width, font.lineHeight));
      return glyphs(node, line.text);
    });
  }

  function text(value) {
    if (value === undefined || value === null) return '';
    return typeof value === 'string' ? value : String(value.text ?? '');
  }
  function el(tag, className, parent) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (parent) parent.appendChild(node);
    return node;
  }
  function place(node, rect, origin = { left: 0, top: 0 }) {
    node.style.left = (rect.left - origin.left) + 'px';
    node.style.top = (rect.top - origin.top) + 'px';
    node.style.width = Math.max(0, rect.right - rect.left) + 'px';
    node.style.height = Math.max(0, rect.bottom - rect.top) + 'px';
  }
  function box(left, top, width, height) {
    return { left, top, right: left + width, bottom: top + height };
  }
  function rectOf(r) {
    if (Array.isArray(r)) return { left: r[0], top: r[1], right: r[2], bottom: r[3] };
    return r || { left: 0, top: 0, right: 0, bottom: 0 };
  }
  // A row of a list at its place: `index` rows down from `top`, `height` pixels each.
  function row(parent, index, top, height, width, className = 'row') {
    const node = el('div', className, parent);
    place(node, box(0, top + index * height, width, height));
    return node;
  }
  function cssColor(c) {
    if (typeof c === 'string') return c;
    if (typeof c !== 'number') return 'transparent';
    return `rgb(${c & 255},${(c >> 8) & 255},${(c >> 16) & 255})`; // COLORREF: 0x00BBGGRR
  }

  // --- painters, one per kind of window -------------------------------------------------------------

  // A label's lines where the device draws them.
  function paintStatic(node, w) {
    const s = w.state || {};
    node.classList.add('static');
    deviceLines(node, w.state?.lines);
  }

  // Push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons, whose picture is the
  // display list their parent drew.
  const BUTTON_KINDS = {
    push: 'button', defpush: 'button', checkbox: 'checkbox', autocheckbox: 'checkbox', '3state': 'checkbox',
    auto3state: 'checkbox', radio: 'radio', autoradio: 'radio', groupbox: 'group', ownerdraw: 'picture',
  };
  const CHECK_MARK_SIZE = 13; // the device's box for the mark; the label's line starts after it
  function paintButton(node, w) {
    const s = w.state || {};
    const kind = BUTTON_KINDS[s.kind] || 'button';
    if (kind === 'picture') return paintDisplayList(node, s.picture);
    node.classList.add(kind);
    if (kind === 'radio' || kind === 'checkbox') {
      const mark = kind === 'radio' ? (s.check ? '\u25C9' : '\u25CB')
        : s.check === 2 ? '\u25A3' : s.check ? '\u2611' : '\u2610';
      const markNode = el('span', 'mark', node);
      markNode.style.width = CHECK_MARK_SIZE + 'px';
      markNode.textContent = mark;
      deviceLines(node, s.lines);
    } else if (kind === 'group') {
      deviceLines(node, s.lines);
    } else {
      deviceLines(node, s.lines);
      if (s.pushed) node.classList.add('pressed');
      if (s.kind === 'defpush') node.classList.add('default');
    }
  }

  // The rows the device laid out, from its first row shown, each at the device's pitch; the selection
  // marked within each row, and the caret where the device puts it.
  function paintEdit(node, w) {
    const s = w.state || {};
    node.classList.add('edit');
    if (s.multiLine) node.classList.add('multiline');
    const value = text(s.text);
    const cw = s.charWidth ?? CHAR_WIDTH, lh = s.lineHeight ?? LINE_HEIGHT;
    const [mx, my] = s.margin ?? [2, 1];
    const lines = s.lines || [];
    const first = s.firstLine || 0, column = s.scrollColumn || 0;
    const shown = s.visibleLines ?? lines.length;
    const lo = s.showSelection === false ? 0 : Math.min(s.selStart ?? 0, s.selEnd ?? 0);
    const hi = s.showSelection === false ? 0 : Math.max(s.selStart ?? 0, s.selEnd ?? 0);
    const body = el('div', 'rows', node);
    body.dataset.text = value;
    lines.slice(first, first + shown).forEach((line, i) => {
      const rowNode = el('div', 'row', body);
      rowNode.style.left = (mx - column * cw) + 'px';
      rowNode.style.top = (my + i * lh) + 'px';
      rowNode.style.height = lh + 'px';
      const rowText = line.text ?? value.slice(line.start, line.end);
      const from = Math.max(lo, line.start), to = Math.min(hi, line.end);
      if (to > from) {
        el('span', '', rowNode).textContent = rowText.slice(0, from - line.start);
        el('span', 'selected', rowNode).textContent = rowText.slice(from - line.start, to - line.start);
        el('span', '', rowNode).textContent = rowText.slice(to - line.start);
      } else {
        rowNode.textContent = rowText;
      }
    });
    if (s.scrollBar) {
      place(el('div', 'scrollbar', node), rectOf(s.scrollBar.rect));
      if (s.scrollBar.thumb) place(el('div', 'thumb', node), rectOf(s.scrollBar.thumb));
    }
    if (w.focused && w.caret?.visible !== false && Array.isArray(s.caretPos)) {
      const caret = el('div', 'caret', node);
      place(caret, box(s.caretPos[0], s.caretPos[1], 1, lh));
    }
  }
  function paintListBox(node, w) {
    const s = w.state || {};
    node.classList.add('listbox');
    const r = rectOf(w.rect), height = s.itemHeight ?? LINE_HEIGHT + 2;
    const top = s.topIndex || 0, selected = s.selection ?? s.selected;
    (s.items || []).slice(top, top + (s.rows ?? Infinity)).forEach((item, i) => {
      const line = row(node, i, 0, height, r.right - r.left, 'row item');
      glyphs(line, text(item));
      if (top + i === selected) line.classList.add('selected');
    });
  }

  // A closed combo box shows its choice (a drop-down with an edit field shows the field, a child
  // window); an open one hangs its list below itself, over whatever is there.
  function paintCombo(node, w, overlay) {
    const s = w.state || {};
    node.classList.add('combo');
    if (s.kind !== 'dropdown') deviceLines(node, s.lines);
    el('span', 'arrows', node).textContent = '\u25C2\u25B8';
    if (!s.dropped) return;
    const r = rectOf(w.rect), height = s.listRowHeight ?? LINE_HEIGHT + 2;
    const top = s.topIndex || 0, rows = Math.min((s.items || []).length - top, s.listRows || 1);
    const list = el('div', 'window droplist', overlay);
    place(list, box(r.left, r.bottom, r.right - r.left, rows * height + 2));
    (s.items || []).slice(top, top + rows).forEach((item, i) => {
      const line = row(list, i, 0, height, r.right - r.left - 2, 'row item');
      glyphs(line, text(item));
      if (top + i === (s.highlight ?? s.selection)) line.classList.add('selected');
    });
  }

  function addIcon(parent, image, pictures) {
    if (image === undefined || image === null || image < 0) return;
    el('span', 'icon', parent).dataset.icon = (pictures && pictures[image]) || 'none';
  }
  function checkMark(parent, checked) {
    el('span', 'check', parent).textContent = checked ? '\u2611' : '\u2610';
  }

  // Report view: the header of columns, then the rows on screen, each with its check box, its small
  // icon and its cells in the columns' widths, all moved left by as far as the device scrolled them.
  function paintListView(node, w) {
    const s = w.state || {};
    node.classList.add('listview');
    const r = rectOf(w.rect), width = r.right - r.left;
    const columns = s.columns || [];
    const headerHeight = s.headerHeight ?? 0, rowHeight = s.rowHeight ?? 17;
    const scrollX = s.scrollX ?? 0;
    const cellsOf = (parent, texts, lead) => {
      let x = -scrollX;
      texts.forEach((t, c) => {
        const cell = el('span', 'cell', parent);
        const columnWidth = columns[c]?.width ?? width;
        const inset = c === 0 ? lead : 0;
        place(cell, box(x + inset, 0, Math.max(0, columnWidth - inset), parseInt(parent.style.height, 10)));
        glyphs(cell, text(t));
        const format = columns[c]?.format;
        if (format === 'right' || format === 'center') cell.style.justifyContent = format === 'right' ? 'flex-end' : 'center';
        x += columnWidth;
      });
    };
    if (headerHeight > 0) {
      const header = el('div', 'header', node);
      place(header, box(0, 0, width, headerHeight));
      cellsOf(header, columns.map((c) => c.text), 0);
      // Columns wider than the list: a bar under the header shows which part of them is in view.
      const total = columns.reduce((sum, c) => sum + (c.width ?? 0), 0);
      if (total > width) {
        const bar = el('div', 'hscroll', header);
        place(bar, box(Math.round(scrollX * width / total), headerHeight - 2, Math.round(width * width / total), 2));
      }
    }
    (s.rows || []).forEach((item, i) => {
      const line = row(node, i, headerHeight, rowHeight, width, 'row');
      if (item.selected) line.classList.add('selected');
      if (item.focused) line.classList.add('focused');
      const lead = el('span', 'lead', line);
      lead.style.left = -scrollX + 'px';
      if (s.checkboxes) checkMark(lead, item.checked);
      addIcon(lead, item.image, s.smallImages);
      const leadWidth = (s.checkboxes ? 14 : 0) + (item.image >= 0 && s.smallImages ? 17 : 0);
      cellsOf(line, [item.text, ...(item.subItems || [])], leadWidth);
    });
  }

  // The expanded part of the tree, one row an item, from the first item shown.
  function paintTreeView(node, w) {
    const s = w.state || {};
    node.classList.add('treeview');
    const r = rectOf(w.rect), height = s.itemHeight ?? 17;
    const rows = [];
    const walk = (items, depth) => {
      for (const item of items || []) {
        rows.push({ item, depth });
        if (item.expanded) walk(item.children, depth + 1);
      }
    };
    walk(s.items, 0);
    const start = Math.max(0, rows.findIndex((x) => x.item.handle === s.firstVisible));
    rows.slice(start, start + (s.visibleCount ?? rows.length)).forEach(({ item, depth }, i) => {
      const line = row(node, i, 0, height, r.right - r.left, 'row item');
      line.style.paddingLeft = (depth * 12) + 'px';
      if (item.handle === s.selection) line.classList.add('selected');
      el('span', 'twist', line).textContent = item.hasChildren ? (item.expanded ? '\u2212' : '+') : '';
      if (s.checkboxes) checkMark(line, item.checked);
      addIcon(line, item.image, s.imageList);
      glyphs(el('span', 'label', line), text(item));
    });
  }

  // A property sheet's tab strip across its top, the current page's tab marked.
  function paintTabs(node, w) {
    const s = w.state || {};
    const r = rectOf(w.rect);
    const strip = el('div', 'tabs', node);
    place(strip, box(0, 0, r.right - r.left, s.tabStripHeight ?? 18));
    (s.tabs || []).forEach((t, i) => {
      const tab = el('span', 'tab', strip);
      glyphs(tab, text(t));
      if (i === s.current) tab.classList.add('active');
      if (i === s.current && w.focused) tab.classList.add('focus'); // the strip has the keys
    });
  }

  // A popup menu: each item in the row the device gives it, with its number (1 to 9), its check mark
  // and a submenu's arrow.
  function paintMenu(node, w) {
    const s = w.state || {};
    node.classList.add('menu');
    (s.items || []).forEach((item, i) => {
      const line = el('div', item.separator ? 'separator' : 'row item', node);
      place(line, rectOf(item.rect));
      if (item.separator) return;
      if (i === s.highlight) line.classList.add('highlight');
      if (item.grayed || item.disabled) line.classList.add('grey');
      el('span', 'number', line).textContent = item.number ? String(item.number) : '';
      el('span', 'mark', line).textContent = item.radio && item.checked ? '\u2022' : item.checked ? '\u2713' : '';
      glyphs(el('span', 'label', line), text(item));
      if (item.submenu) el('span', 'more', line).textContent = '\u25B8';
    });
  }

  // Display lists: the drawing calls a window or an owner-drawn item made, as the device's GDI recorded
  // them; a text comes with its lines as the device laid them out.
  const DT_NOCLIP = 0x100;
  function paintDisplayList(node, list) {
    node.classList.add('ownerdraw');
    for (const op of list || []) {
      if (op.op === 'fillRect' || op.op === 'rectangle') {
        const shape = el('div', 'shape', node);
        place(shape, rectOf(op.rect));
        if (op.brush) shape.style.background = cssColor(op.brush);
        if (op.op === 'rectangle' && op.pen) shape.style.border = '1px solid ' + cssColor(op.pen);
      } else if (op.op === 'text') {
        // The lines where DrawTextW put them, clipped to its rectangle unless DT_NOCLIP; an opaque
        // background fills behind the characters only.
        const r = rectOf(op.rect);
        const shape = el('div', 'shape text', node);
        place(shape, r);
        if (!((op.format || 0) & DT_NOCLIP)) shape.style.overflow = 'hidden';
        shape.style.color = cssColor(op.color ?? 0);
        const lines = (op.lines || []).map((l) => ({ ...l, x: l.x - r.left, y: l.y - r.top }));
        for (const line of deviceLines(shape, lines)) {
          if (op.background) line.style.background = cssColor(op.background);
        }
      } else if (op.op === 'line') {
        const [x1, y1] = op.from, [x2, y2] = op.to;
        const shape = el('div', 'shape', node);
        // A one-pixel box along the line; the device draws only horizontal and vertical lines here.
        place(shape, { left: Math.min(x1, x2), top: Math.min(y1, y2),
                       right: Math.max(x1, x2) + (x1 === x2 ? 1 : 0), bottom: Math.max(y1, y2) + (y1 === y2 ? 1 : 0) });
        if (op.pen) shape.style.background = cssColor(op.pen);
      }
    }
  }

  function paintMessageBox(node, w) {
    const s = w.state || {};
    node.classList.add('msgbox');
    el('div', 'caption', node).textContent = text(s.caption) || w.title;
    const body = el('div', 'body', node);
    if (s.icon && s.icon !== 'none') el('span', 'msgicon', body).dataset.icon = s.icon;
    // The text where the device sets it, below the caption and right of the icon.
    if (s.lines) deviceLines(node, s.lines);
    else glyphs(el('span', 'message', body), text(s.text));
    const buttons = el('div', 'buttons', node);
    (s.buttons || []).forEach((b, i) => {
      const button = el('span', 'msgbutton', buttons);
      glyphs(button, text(b));
      if (i === s.highlight) button.classList.add('highlight');
    });
  }

  // The help viewer: the lines on screen where the device laid them out, with their bold pieces, links
  // and the selected link.
  function paintHelp(node, w) {
    node.classList.add('help');
    for (const line of w.state?.lines || []) {
      const lineNode = el('div', 'line ' + (line.style || 'p'), node);
      place(lineNode, box(line.x || 0, line.y || 0, CHAR_WIDTH * (line.text || '').length, LINE_HEIGHT));
      for (const span of line.spans || []) {
        const piece = el('span', '', lineNode);
        piece.textContent = (line.text || '').substr(span.start, span.length);
        if (span.bold) piece.classList.add('bold');
        if (span.link >= 0) piece.classList.add('link');
        if (span.selected) piece.classList.add('selected');
      }
    }
  }

  function paintFrame(node, w) {
    if (w.state?.displayList) paintDisplayList(node, w.state.displayList);
  }

  // The shell's classes by the names the device gives them; a window of a program's own class draws
  // what its display list holds (the home screen describes itself as a list box).
  const painters = {
    static: paintStatic, button: paintButton, edit: paintEdit, combobox: paintCombo, listbox: paintListBox,
    syslistview32: paintListView, systreeview32: paintTreeView, mnu: paintMenu, messagebox: paintMessageBox,
    helpviewer: paintHelp,
    propertysheet: (node, w) => { paintFrame(node, w); paintTabs(node, w); },
  };
  function painterFor(w) {
    const painter = painters[String(w.class || '').toLowerCase()];
    if (painter) return painter;
    if (w.state?.kind === 'listbox') return paintListBox;
    return paintFrame;
  }
  function isMenuBar(w) {
    return String(w.class || '').toLowerCase() === 'menubar';
  }

  // --- the screen ---------------------------------------------------------------------------------

  // A window keeps the node it was drawn in while its own fields (everything but its children) stay the
  // same, so that a key typed into Notes redraws the edit alone and the browser lays out only that. A
  // window that draws over others (an open combo box's list) is drawn afresh every time.
  function paintWindow(w, origin, overlay, bars, drawn, next) {
    if (isMenuBar(w)) return void bars.push(w);
    const { children, ...own } = w;
    const key = JSON.stringify(own) + ',' + origin.left + ',' + origin.top + ',' + fontGeneration;
    let entry = w.id !== undefined ? drawn.get(w.id) : undefined;
    if (!entry || entry.key !== key || entry.overlay) {
      const r = rectOf(w.rect);
      const node = el('div', 'window');
      node.dataset.class = w.class || '';
      if (w.id !== undefined) node.dataset.hwnd = w.id;
      place(node, r, origin);
      if (w.enabled === false) node.classList.add('disabled');
      if (w.focused) node.classList.add('focus');
      const before = overlay.childElementCount;
      painterFor(w)(node, w, overlay);
      entry = { key, node, rect: r, overlay: overlay.childElementCount !== before };
    }
    next.set(w.id, entry);
    const nodes = [];
    for (const child of children || []) {
      const node = paintWindow(child, entry.rect, overlay, bars, drawn, next);
      if (node) nodes.push(node);
    }
    setWindowChildren(entry.node, nodes);
    return entry.node;
  }

  // Puts the child windows' nodes in order, touching the parent only when they changed.
  function setWindowChildren(parent, nodes) {
    const current = [...parent.children].filter((n) => n.classList.contains('window'));
    if (current.length === nodes.length && current.every((n, i) => n === nodes[i])) return;
    for (const n of current) n.remove();
    for (const n of nodes) parent.appendChild(n);
  }

  // The parts of the screen that stay: title bar, the windows' desktop, what draws over them, the
  // softkey bar and the notice of a stopped device.
  const frames = new WeakMap();
  function frameOf(root) {
    let frame = frames.get(root);
    if (frame) return frame;
    root.replaceChildren();
    const titleBar = el('div', 'titlebar', root);
    frame = {
      title: el('span', 'title', titleBar), clock: el('span', 'clock', titleBar),
      desktop: el('div', 'desktop', root), overlay: el('div', 'overlay', root),
      softkeys: el('div', 'softkeys', root), stopped: el('div', 'stopped', root), drawn: new Map(),
    };
    frame.stopped.textContent = 'Device stopped';
    frames.set(root, frame);
    return frame;
  }
  function setText(node, value) {
    if (node.textContent !== value) node.textContent = value;
  }

  // Draws the screen; answers the two softkeys, each {label, enabled}.
  function render(root, screen) {
    const frame = frameOf(root);
    setText(frame.title, screen.title || '');
    setText(frame.clock, screen.clock || '');
    frame.overlay.replaceChildren();
    const bars = [], next = new Map();
    const tops = [];
    for (const w of screen.windows || []) {
      const node = paintWindow(w, { left: 0, top: 0 }, frame.overlay, bars, frame.drawn, next);
      if (node) tops.push(node);
    }
    setWindowChildren(frame.desktop, tops);
    frame.drawn = next;
    // The foreground window's menu bar, else the frontmost one.
    const bar = bars.find((b) => screen.foreground && b.state.owner === screen.foreground) || bars[bars.length - 1];
    // A message box has no menu bar: its own buttons sit on the softkeys, one in each half of the bar.
    const box = (screen.windows || []).find((w) => w.id === screen.foreground && w.class === 'MessageBox');
    const half = WIDTH / 2;
    const buttons = box ? (box.state.buttons || []).slice(0, 2).map((b, i) => ({ ...b, rect: [i * half, 0, (i + 1) * half, SOFTKEY_BAR] }))
      : bar ? bar.state.buttons : [];
    const labels = [0, 1].map((i) => ({ label: text(buttons[i]), enabled: buttons[i]?.enabled !== false }));
    const softkeysKey = JSON.stringify(buttons) + ',' + fontGeneration;
    if (frame.softkeysKey !== softkeysKey) {
      frame.softkeysKey = softkeysKey;
      frame.softkeys.replaceChildren();
      // Each label in its button's half of the bar, as the device lays the bar out.
      labels.forEach((l, i) => {
        const key = el('span', 'softkey ' + (i ? 'right' : 'left'), frame.softkeys);
        glyphs(key, l.label);
        if (buttons[i]?.rect) place(key, rectOf(buttons[i].rect));
        if (!l.enabled) key.classList.add('grey');
      });
    }
    frame.stopped.hidden = !screen.stopped;
    return labels;
  }

  // The edit that has the keyboard focus, or null.
  function focusedEdit(screen) {
    const walk = (windows) => {
      for (const w of windows || []) {
        if (w.focused && /^edit$/i.test(w.class)) return w;
        const inner = walk(w.children);
        if (inner) return inner;
      }
      return null;
    };
    return walk(screen?.windows);
  }

  return { WIDTH, HEIGHT, TITLE_BAR, SOFTKEY_BAR, render, focusedEdit, setFont };
})();
