'use strict';
// Draws the device's screen from the window tree the emulator sends: every window at its rectangle,
// each class by its own painter from the state its describer reports. The screen is 240 × 320 device
// pixels: a title bar of 22 pixels at the top, a softkey bar of 26 pixels at the bottom.
const Screen = (() => {
  const WIDTH = 240, HEIGHT = 320, TITLE_BAR = 22, SOFTKEY_BAR = 26;

  // A state field under any of the names the describers use for it.
  function field(state, ...names) {
    if (!state) return undefined;
    for (const n of names) if (state[n] !== undefined && state[n] !== null) return state[n];
    return undefined;
  }
  function text(value) {
    if (value === undefined || value === null) return '';
    return typeof value === 'string' ? value : String(value.text ?? value.label ?? value.caption ?? '');
  }
  function el(tag, className, parent) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (parent) parent.appendChild(node);
    return node;
  }
  function place(node, rect, origin) {
    node.style.left = (rect.left - origin.left) + 'px';
    node.style.top = (rect.top - origin.top) + 'px';
    node.style.width = Math.max(0, rect.right - rect.left) + 'px';
    node.style.height = Math.max(0, rect.bottom - rect.top) + 'px';
  }
  function rectOf(w) {
    const r = w.rect;
    if (Array.isArray(r)) return { left: r[0], top: r[1], right: r[2], bottom: r[3] };
    return r || { left: 0, top: 0, right: 0, bottom: 0 };
  }
  function selectedIndex(state) {
    const s = field(state, 'selected', 'selection', 'current', 'curSel');
    return typeof s === 'number' ? s : -1;
  }
  function cssColor(c) {
    if (typeof c === 'string') return c;
    if (typeof c !== 'number') return 'transparent';
    // COLORREF: 0x00BBGGRR.
    return `rgb(${c & 255},${(c >> 8) & 255},${(c >> 16) & 255})`;
  }

  // --- painters, one per kind of window -------------------------------------------------------------

  function paintStatic(node, w) {
    node.classList.add('static');
    node.textContent = w.title || text(field(w.state, 'text'));
  }

  // Button kinds as the device names them: push buttons, check boxes, radio buttons, group boxes and
  // owner-drawn buttons, whose picture is the display list their parent drew.
  const BUTTON_KINDS = {
    push: 'button', defpush: 'button', pushbox: 'button', userbutton: 'button',
    checkbox: 'checkbox', autocheckbox: 'checkbox', '3state': 'checkbox', auto3state: 'checkbox',
    radio: 'radio', autoradio: 'radio', groupbox: 'group', ownerdraw: 'picture',
  };
  function paintButton(node, w) {
    const s = w.state || {};
    const kind = BUTTON_KINDS[String(field(s, 'kind') || 'push').toLowerCase()] || 'button';
    const check = field(s, 'check', 'checked') || 0;
    if (kind === 'picture') return paintDisplayList(node, field(s, 'picture', 'displayList'));
    if (kind === 'radio') {
      node.classList.add('radio');
      el('span', 'mark', node).textContent = check ? '\u25C9' : '\u25CB';
      el('span', 'label', node).textContent = w.title;
    } else if (kind === 'checkbox') {
      node.classList.add('checkbox');
      el('span', 'mark', node).textContent = check === 2 ? '\u25A3' : check ? '\u2611' : '\u2610';
      el('span', 'label', node).textContent = w.title;
    } else if (kind === 'group') {
      node.classList.add('group');
      el('span', 'label', node).textContent = w.title;
    } else {
      node.classList.add('button');
      node.textContent = w.title;
      if (field(s, 'pushed', 'pressed')) node.classList.add('pressed');
    }
  }

  // Text with the selection marked and a caret at its place; newlines break lines in multi-line edits.
  function paintEdit(node, w) {
    const s = w.state || {};
    node.classList.add('edit');
    const value = text(field(s, 'text')) || w.title || '';
    let start = field(s, 'selStart', 'selectionStart');
    let end = field(s, 'selEnd', 'selectionEnd');
    const sel = field(s, 'selection');
    if (Array.isArray(sel)) [start, end] = sel;
    else if (sel && typeof sel === 'object') ({ start, end } = sel);
    start = Math.max(0, Math.min(value.length, start ?? value.length));
    end = Math.max(0, Math.min(value.length, end ?? start));
    const shownSelection = field(s, 'showSelection') !== false;
    const lo = shownSelection ? Math.min(start, end) : 0, hi = shownSelection ? Math.max(start, end) : 0;
    const caretAt = field(s, 'caret', 'caretIndex') ?? end;
    if (field(s, 'multiline', 'multiLine')) node.classList.add('multiline');
    const masked = field(s, 'password') ? (t) => '\u2022'.repeat(t.length) : (t) => t;
    const body = el('span', 'text', node);
    body.dataset.text = value;
    const caretShown = w.focused && (w.caret ? w.caret.visible !== false : true);
    const firstLine = field(s, 'firstLine') || 0;
    if (firstLine > 0) body.style.marginTop = (-firstLine * 14) + 'px';
    const scrollColumn = field(s, 'scrollColumn') || 0;
    if (scrollColumn > 0 && !field(s, 'multiline', 'multiLine')) body.style.marginLeft = (-scrollColumn * 6) + 'px';
    const cuts = [...new Set([0, lo, hi, caretAt, value.length])].sort((x, y) => x - y);
    cuts.forEach((a, i) => {
      if (caretShown && a === caretAt) el('span', 'caret', body);
      const b = cuts[i + 1];
      if (b === undefined || b <= a) return;
      el('span', a >= lo && b <= hi && hi > lo ? 'selected' : '', body).textContent = masked(value.slice(a, b));
    });
  }

  function paintItems(container, items, selected, extra) {
    items.forEach((item, i) => {
      const row = el('div', 'item', container);
      if (i === selected || item.selected) row.classList.add('selected');
      if (extra) extra(row, item, i);
      else row.textContent = text(item);
    });
  }

  function paintListBox(node, w) {
    const s = w.state || {};
    node.classList.add('listbox');
    const items = field(s, 'items') || [];
    const top = field(s, 'topIndex', 'top') || 0;
    paintItems(node, items.slice(top), selectedIndex(s) - top);
  }

  // A closed combo box shows its choice (a drop-down with an edit field shows the field, a child window);
  // an open one shows its list below itself, over whatever is there.
  function paintCombo(node, w, origin, overlay) {
    const s = w.state || {};
    node.classList.add('combo');
    const items = field(s, 'items') || [];
    const sel = selectedIndex(s);
    if (field(s, 'kind') !== 'dropdown') {
      const shown = field(s, 'text') ?? (sel >= 0 && items[sel] !== undefined ? text(items[sel]) : '');
      el('span', 'value', node).textContent = shown;
    }
    el('span', 'arrows', node).textContent = '\u25C2\u25B8';
    if (field(s, 'dropped', 'droppedDown', 'open')) {
      const r = rectOf(w);
      const top = field(s, 'topIndex') || 0;
      const rows = Math.min(items.length - top, field(s, 'listRows') || 8);
      const list = el('div', 'window droplist', overlay);
      place(list, { left: r.left, top: r.bottom, right: r.right, bottom: r.bottom + rows * 14 + 2 }, origin);
      const highlight = field(s, 'highlight', 'listSelected') ?? sel;
      paintItems(list, items.slice(top, top + rows), highlight - top);
    }
  }

  // A small icon: the picture's name from the control's image list, drawn by the style sheet.
  function addIcon(row, image, pictures) {
    if (image === undefined || image === null || image < 0) return;
    const icon = el('span', 'icon', row);
    icon.dataset.icon = (pictures && pictures[image]) || 'none';
  }

  function checkMark(checked) {
    return checked ? '\u2611' : '\u2610';
  }

  // Report view: a header of columns, then the rows the list shows, each with its state image (check
  // box), its small icon and its cells.
  function paintListView(node, w) {
    const s = w.state || {};
    node.classList.add('listview');
    const columns = field(s, 'columns') || [];
    if (columns.length && !field(s, 'noHeader')) {
      const header = el('div', 'header', node);
      for (const c of columns) {
        const cell = el('span', 'cell', header);
        cell.textContent = text(c.title ?? c);
        if (c.width) cell.style.width = c.width + 'px';
        if (c.format && c.format !== 'left') cell.style.textAlign = c.format;
      }
    }
    const checkBoxes = field(s, 'checkBoxes', 'checkboxes');
    // "rows" are the rows shown already; a plain "items" list starts at the top row.
    const rows = field(s, 'rows') ?? (field(s, 'items') || []).slice(field(s, 'topIndex') || 0);
    paintItems(node, rows, -1, (row, item) => {
      if (item.selected) row.classList.add('selected');
      if (item.focused) row.classList.add('focused');
      if (checkBoxes) el('span', 'check', row).textContent = checkMark(item.checked);
      addIcon(row, item.image, field(s, 'smallImages'));
      const cells = item.texts || [text(item.text ?? item), ...(item.subItems || []).map(text)];
      cells.forEach((t, c) => {
        const cell = el('span', 'cell', row);
        cell.textContent = text(t);
        const width = columns[c]?.width;
        if (width) cell.style.width = (width - (c === 0 ? (checkBoxes ? 14 : 0) + (item.image >= 0 ? 13 : 0) : 0)) + 'px';
        if (columns[c]?.format && columns[c].format !== 'left') cell.style.textAlign = columns[c].format;
      });
    });
  }

  // The expanded part of the tree, one row per item, from the first item shown.
  function paintTreeView(node, w) {
    const s = w.state || {};
    node.classList.add('treeview');
    const selection = field(s, 'selection', 'selected');
    const checkBoxes = field(s, 'checkBoxes', 'checkboxes');
    const rows = [];
    const walk = (items, depth) => {
      for (const item of items || []) {
        rows.push({ item, depth });
        if (item.expanded) walk(item.children, depth + 1);
      }
    };
    walk(field(s, 'items', 'roots'), 0);
    const firstVisible = field(s, 'firstVisible');
    const start = Math.max(0, rows.findIndex((r) => r.item.handle === firstVisible && firstVisible !== undefined));
    for (const { item, depth } of rows.slice(start)) {
      const row = el('div', 'item', node);
      row.style.paddingLeft = (2 + depth * 10) + 'px';
      if (item.selected || (selection !== undefined && selection !== null && item.handle === selection)) row.classList.add('selected');
      const expandable = item.expandable || (item.children || []).length > 0;
      el('span', 'twist', row).textContent = expandable ? (item.expanded ? '\u2212' : '+') : '';
      if (checkBoxes) el('span', 'check', row).textContent = checkMark(item.checked);
      addIcon(row, item.image, field(s, 'imageList'));
      el('span', 'label', row).textContent = text(item);
    }
  }

  function paintTabs(node, w) {
    const s = w.state || {};
    const tabs = field(s, 'tabs', 'pages') || [];
    const active = field(s, 'active', 'activePage', 'current', 'selected');
    const strip = el('div', 'tabs', node);
    tabs.forEach((t, i) => {
      const tab = el('span', 'tab', strip);
      tab.textContent = text(t);
      if (i === active) tab.classList.add('active');
    });
  }

  function paintMenu(node, w) {
    const s = w.state || {};
    node.classList.add('menu');
    const highlight = field(s, 'highlight', 'highlighted', 'hot');
    (field(s, 'items') || []).forEach((item, i) => {
      if (item.separator) return void el('div', 'separator', node);
      const row = el('div', 'item', node);
      if (i === highlight) row.classList.add('highlight');
      if (item.grey || item.grayed || item.disabled) row.classList.add('grey');
      const mark = item.radio && item.checked ? '\u2022' : item.checked ? '\u2713' : '';
      el('span', 'mark', row).textContent = mark;
      el('span', 'label', row).textContent = text(item);
      if (item.popup || item.submenu) el('span', 'more', row).textContent = '\u25B8';
    });
  }

  // Display lists: the drawing calls an owner-drawn item made, as the device's GDI recorded them.
  // Colours come as "#rrggbb" (or a COLORREF number); DT_CENTER 1, DT_RIGHT 2 and DT_VCENTER 4 align text.
  const DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4;
  function paintDisplayList(node, list) {
    node.classList.add('ownerdraw');
    const at = { left: 0, top: 0 };
    for (const op of list || []) {
      const kind = String(op.op || '').toLowerCase();
      if (kind === 'fillrect' || kind === 'rectangle') {
        const box = el('div', 'shape', node);
        place(box, rectOf(op), at);
        const brush = op.brush ?? op.color;
        if (brush !== null && brush !== undefined) box.style.background = cssColor(brush);
        if (kind === 'rectangle' && op.pen !== null && op.pen !== undefined) box.style.border = '1px solid ' + cssColor(op.pen);
      } else if (kind === 'text') {
        const t = el('div', 'shape text', node);
        const r = op.rect ? rectOf(op) : { left: op.origin?.[0] || 0, top: op.origin?.[1] || 0, right: 240, bottom: (op.origin?.[1] || 0) + 14 };
        place(t, r, at);
        t.textContent = text(op.text);
        t.style.color = cssColor(op.color ?? 0);
        if (op.background) t.style.background = cssColor(op.background);
        const format = op.format || 0;
        if (format & DT_VCENTER || op.vcenter) t.classList.add('vcenter');
        if (format & DT_CENTER) t.style.justifyContent = 'center';
        else if (format & DT_RIGHT) t.style.justifyContent = 'flex-end';
      } else if (kind === 'line') {
        const [x1, y1] = op.from || [op.x1, op.y1];
        const [x2, y2] = op.to || [op.x2, op.y2];
        const line = el('div', 'shape', node);
        // A one-pixel-wide box along the line; the device draws only horizontal and vertical lines here.
        place(line, { left: Math.min(x1, x2), top: Math.min(y1, y2),
                      right: Math.max(x1, x2) + (x1 === x2 ? 1 : 0), bottom: Math.max(y1, y2) + (y1 === y2 ? 1 : 0) }, at);
        if (op.pen !== null) line.style.background = cssColor(op.pen ?? op.color ?? 0);
      }
    }
  }

  // The help viewer: the lines on screen where the device laid them out, bold pieces, links and the
  // selected link as the describer reports them.
  function paintHelp(node, w) {
    const s = w.state || {};
    node.classList.add('help');
    for (const line of field(s, 'lines') || []) {
      const row = el('div', 'line ' + (line.style || 'p'), node);
      row.style.left = (line.x || 0) + 'px';
      row.style.top = (line.y || 0) + 'px';
      const textValue = line.text || '';
      for (const span of line.spans || []) {
        const piece = el('span', '', row);
        piece.textContent = textValue.substr(span.start, span.length);
        if (span.bold) piece.classList.add('bold');
        if (span.link >= 0) piece.classList.add('link');
        if (span.selected) piece.classList.add('selected');
      }
    }
  }

  function paintMessageBox(node, w) {
    node.classList.add('msgbox');
    const s = w.state || {};
    el('div', 'caption', node).textContent = text(field(s, 'caption')) || w.title;
    el('div', 'body', node).textContent = text(field(s, 'text', 'message'));
    const buttons = field(s, 'buttons') || [];
    if (buttons.length) {
      const row = el('div', 'buttons', node);
      buttons.forEach((b, i) => {
        const button = el('span', 'msgbutton', row);
        button.textContent = text(b);
        if (i === field(s, 'highlight')) button.classList.add('highlight');
      });
    }
  }

  function paintFrame(node, w) {
    const display = field(w.state, 'displayList', 'drawing');
    if (display) paintDisplayList(node, display);
  }

  const painters = [
    [/^static$/i, paintStatic],
    [/^button$/i, paintButton],
    [/^edit$/i, paintEdit],
    [/^combobox$/i, paintCombo],
    [/^listbox$/i, paintListBox],
    [/^syslistview32$/i, paintListView],
    [/^systreeview32$/i, paintTreeView],
    [/^systabcontrol32$|propsheet|property/i, paintTabs],
    [/^mnu$/i, paintMenu],
    [/msgbox|messagebox/i, paintMessageBox],
    [/^helpviewer$/i, paintHelp],
  ];
  function painterFor(w) {
    const kind = field(w.state, 'kind');
    if (kind === 'menubar') return null;
    for (const [pattern, painter] of painters) if (pattern.test(w.class) || (kind && pattern.test(kind))) return painter;
    return paintFrame;
  }
  function isMenuBar(w) {
    return field(w.state, 'kind') === 'menubar' || /menu_?bar|menu_worker/i.test(w.class || '');
  }

  // --- the screen ---------------------------------------------------------------------------------

  function paintWindow(w, parentNode, origin, overlay, bars) {
    if (!w.visible) return;
    if (isMenuBar(w)) return void bars.push(w);
    const r = rectOf(w);
    const node = el('div', 'window', parentNode);
    node.dataset.class = w.class || '';
    if (w.id !== undefined) node.dataset.hwnd = w.id;
    place(node, r, origin);
    if (w.enabled === false) node.classList.add('disabled');
    if (w.focused) node.classList.add('focus');
    const painter = painterFor(w);
    if (painter) painter(node, w, { left: 0, top: 0 }, overlay, bars);
    for (const child of w.children || []) paintWindow(child, node, r, overlay, bars);
  }

  function softkeyLabels(bar) {
    const s = bar.state || {};
    const buttons = field(s, 'buttons', 'softkeys') || [];
    return [0, 1].map((i) => {
      const b = buttons[i];
      if (!b) return { label: '', enabled: false };
      return { label: text(b), enabled: b.enabled !== false };
    });
  }

  // Draws the screen; answers the two softkey labels.
  function render(root, screen) {
    root.replaceChildren();
    const titleBar = el('div', 'titlebar', root);
    el('span', 'title', titleBar).textContent = screen.title || '';
    el('span', 'clock', titleBar).textContent = screen.clock || '';
    const desktop = el('div', 'desktop', root);
    const overlay = el('div', 'overlay', root);
    const bars = [];
    for (const w of screen.windows || []) paintWindow(w, desktop, { left: 0, top: 0 }, overlay, bars);
    const softkeys = el('div', 'softkeys', root);
    // The foreground window's menu bar, else the frontmost one.
    const bar = bars.find((b) => field(b.state, 'owner') === screen.foreground && screen.foreground) ||
      (bars.length ? bars[bars.length - 1] : null);
    const labels = bar ? softkeyLabels(bar) : [{ label: '' }, { label: '' }];
    labels.forEach((l, i) => {
      const key = el('span', 'softkey ' + (i ? 'right' : 'left'), softkeys);
      key.textContent = l.label;
      if (l.enabled === false) key.classList.add('grey');
    });
    if (screen.stopped) el('div', 'stopped', root).textContent = 'Device stopped';
    return labels.map((l) => l.label);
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

  return { WIDTH, HEIGHT, TITLE_BAR, SOFTKEY_BAR, render, focusedEdit };
})();
