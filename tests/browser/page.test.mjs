// The page against the real server with a stand-in device: the access checks, the drawing of each kind
// of control from the states the device reports, and the keys the page sends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useBrowser, screenshot, startServing, pageFixture, rawRequest, upgradeHeaders, exited,
} from './harness.mjs';

const chromium = useBrowser();

async function withFixture(body) {
  const served = await startServing(pageFixture(), []);
  const push = (message) => served.child.stdin.write(JSON.stringify(message) + '\n');
  const context = await chromium.browser.newContext();
  const page = await context.newPage();
  try {
    await body({ ...served, push, page, context });
  } finally {
    await context.close();
    served.child.stdin.end();
    await exited(served.child);
  }
}

const notesScreen = {
  type: 'screen',
  screen: {
    title: 'Notes',
    foreground: 1,
    windows: [{
      id: 1, class: 'NotesWindow', title: 'Notes', visible: true, rect: [0, 22, 240, 294],
      children: [{
        id: 2, class: 'EDIT', title: '', visible: true, focused: true, rect: [0, 22, 240, 294],
        caret: { x: 38, y: 13, width: 1, height: 12, visible: true },
        state: { text: 'Hello world', selStart: 6, selEnd: 11, anchor: 6, caret: 11, multiLine: true, showSelection: true,
                 lines: [{ start: 0, end: 6, text: 'Hello ' }, { start: 6, end: 11, text: 'world' }],
                 firstLine: 0, scrollColumn: 0, caretLine: 1, caretColumn: 5, caretPos: [32, 13], visibleLines: 22,
                 visibleColumns: 39, charWidth: 6, lineHeight: 12, margin: [2, 1], wordWrap: true },
      }],
    }, {
      id: 3, class: 'MenuBar', visible: true, rect: [0, 294, 240, 320],
      state: { resourceId: 101, owner: 1, buttons: [{ text: 'Done', id: 1, enabled: true, popup: false },
                                                   { text: 'Menu', id: 2, enabled: true, popup: true }] },
    }],
  },
};

test('the page needs the token; foreign hosts and origins are refused', async () => {
  await withFixture(async ({ url, port, page, push }) => {
    push(notesScreen);
    const response = await page.goto(url);
    assert.equal(response.status(), 200);
    await page.locator('#status[data-state="connected"]').waitFor();
    await page.locator('.titlebar .title', { hasText: 'Notes' }).waitFor();
    await screenshot(page, 'page-with-token');

    // The cookie carries the token for a reload without it.
    const reload = await page.goto(`http://127.0.0.1:${port}/`);
    assert.equal(reload.status(), 200);

    const fresh = await chromium.browser.newContext();
    const stranger = await fresh.newPage();
    const refused = await stranger.goto(`http://127.0.0.1:${port}/`);
    assert.equal(refused.status(), 403);
    assert.match(await stranger.content(), /token/);
    await screenshot(stranger, 'page-without-token');
    await fresh.close();

    const token = url.split('token=')[1];
    const rebinding = await rawRequest(port, `/?token=${token}`, { Host: `attacker.example:${port}` });
    assert.equal(rebinding.status, 403);
    const ownOrigin = `http://127.0.0.1:${port}`;
    const cookie = `tapvane_token_${port}=${token}`;
    assert.equal((await rawRequest(port, '/ws', upgradeHeaders(port, { Origin: ownOrigin, Cookie: cookie }))).status, 101);
    assert.equal((await rawRequest(port, '/ws', upgradeHeaders(port, { Origin: 'http://attacker.example', Cookie: cookie }))).status, 403);
    assert.equal((await rawRequest(port, '/ws', upgradeHeaders(port, { Origin: ownOrigin }))).status, 403);
  });
});

test('the screen is drawn from the window tree: title, edit with selection and caret, softkeys', async () => {
  await withFixture(async ({ url, page, push }) => {
    push(notesScreen);
    await page.goto(url);
    const edit = page.locator('.window.edit');
    await edit.waitFor();
    assert.equal(await edit.locator('.rows').getAttribute('data-text'), 'Hello world');
    // The device's rows at its pitch, the selection within them, the caret where the device has it.
    assert.deepEqual(await edit.locator('.row').allTextContents(), ['Hello ', 'world']);
    assert.deepEqual(await edit.locator('.row').evaluateAll((rows) => rows.map((r) => [r.style.left, r.style.top])),
                     [['2px', '1px'], ['2px', '13px']]);
    assert.equal(await edit.locator('.selected').textContent(), 'world');
    assert.deepEqual(await edit.locator('.caret').evaluate((c) => [c.style.left, c.style.top, c.style.height]),
                     ['32px', '13px', '12px']);
    // Six pixels a character, as the device measures its text.
    assert.equal(await edit.locator('.row').nth(1).evaluate((r) => r.offsetWidth / r.textContent.length), 6);
    assert.deepEqual(await page.locator('.softkeys .softkey').allTextContents(), ['Done', 'Menu']);

    // A change on the device shows without the page asking for it.
    push({ ...notesScreen, screen: { ...notesScreen.screen, title: 'Changed' } });
    await page.locator('.titlebar .title', { hasText: 'Changed' }).waitFor();
    await screenshot(page, 'page-notes-drawn');
  });
});

test('menus, lists, trees, combo boxes, check boxes, tabs, message boxes and owner-drawn items', async () => {
  const screen = {
    title: 'Keycaps',
    windows: [{
      id: 10, class: 'Dialog', title: 'Keycaps', visible: true, rect: [0, 22, 240, 294],
      children: [
        { id: 11, class: 'BUTTON', title: 'Enable', visible: true, rect: [4, 24, 120, 38],
          state: { kind: 'autocheckbox', check: 1, pushed: false, lines: [{ text: 'Enable', x: 16, y: 1, width: 34 }] } },
        { id: 12, class: 'COMBOBOX', visible: true, focused: true, rect: [4, 40, 120, 60],
          state: { kind: 'dropdownlist', items: ['None', 'Option: 1', 'Capital: E'], selection: 2, text: 'Capital: E',
                   lines: [{ text: 'Capital: E', x: 3, y: 4, width: 45 }],
                   dropped: true, highlight: 1, topIndex: 0, listRows: 3, listRowHeight: 14, edit: null } },
        { id: 13, class: 'SysListView32', visible: true, rect: [124, 24, 236, 120],
          state: { checkboxes: true, fullRowSelect: true, ownerData: false, count: 2, topIndex: 0, rowsShown: 4,
                   rowHeight: 17, headerHeight: 17, smallImages: ['none', 'root', 'folder'],
                   columns: [{ text: 'Name', width: 60, format: 'left' }, { text: 'Path', width: 50, format: 'left' }],
                   rows: [{ index: 0, text: 'Notes', subItems: ['\\Windows\\notes.exe'], image: 2, selected: false, focused: false, checked: true },
                          { index: 1, text: 'Help', subItems: ['peghelp.exe'], image: -1, selected: true, focused: true, checked: false }] } },
        { id: 14, class: 'SysTreeView32', visible: true, rect: [4, 130, 120, 200],
          state: { checkboxes: false, selection: 7, firstVisible: 6, visibleCount: 4, itemHeight: 17, imageList: ['folder', 'folder'], items: [
            { handle: 6, text: 'My Device', image: 0, expanded: true, hasChildren: true, selected: false, checked: false, children: [
              { handle: 7, text: 'Windows', image: 1, expanded: false, hasChildren: true, selected: true, checked: false }] }] } },
        { id: 15, class: 'BUTTON', title: '', visible: true, rect: [124, 130, 236, 150],
          state: { kind: 'ownerdraw', check: 0, pushed: false, picture: [
            { op: 'fillRect', rect: [0, 0, 112, 20], brush: '#ff0000' },
            { op: 'line', from: [0, 19], to: [112, 19], pen: '#000000' },
            { op: 'text', rect: [2, 0, 110, 20], origin: [2, 4], text: 'Drawn', format: 0x24, color: '#ffffff', background: null,
              lines: [{ text: 'Drawn', x: 2, y: 4, width: 29 }] }] } },
        { id: 16, class: 'LISTBOX', visible: true, rect: [124, 160, 236, 200], state: { items: ['a.lay', 'b.lay'], selection: 0, topIndex: 0, rows: 2, itemHeight: 14, sorted: true } },
        { id: 17, class: 'PropertySheet', visible: true, rect: [0, 250, 240, 294], state: { tabs: ['Keycaps', 'D-pad'], current: 0, created: [true, false], tabStripHeight: 18 } },
        { id: 18, class: 'BUTTON', title: 'Timing', visible: true, rect: [4, 204, 120, 230],
          state: { kind: 'groupbox', check: 0, pushed: false, lines: [{ text: 'Timing', x: 8, y: 0, width: 33 }] } },
        { id: 19, class: 'STATIC', title: 'Double Click', visible: true, rect: [124, 204, 160, 230],
          state: { align: 'center', lines: [{ text: 'Double', x: 1, y: 1, width: 34 }, { text: 'Click', x: 7, y: 13, width: 21 }] } },
      ],
    }, {
      id: 20, class: 'MNU', visible: true, rect: [60, 150, 180, 238],
      state: { highlight: 1, items: [
        { text: 'Copy', id: 40001, number: 1, rect: [1, 1, 119, 17] }, { text: 'Paste', id: 40002, number: 2, rect: [1, 17, 119, 33] },
        { text: 'Undo', id: 40003, grayed: true, number: 3, rect: [1, 33, 119, 49] }, { separator: true, rect: [1, 49, 119, 55] },
        { text: 'Letter', id: 40010, radio: true, checked: true, number: 4, rect: [1, 55, 119, 71] },
        { text: 'Word', id: 40011, radio: true, checked: false, number: 5, rect: [1, 71, 119, 87] },
      ] },
    }, {
      id: 30, class: 'MessageBox', title: 'Runtime Exception', visible: true, rect: [10, 240, 230, 280],
      state: { text: 'Cannot open the file.', caption: 'Runtime Exception', icon: 'error', type: 0x10,
               buttons: [{ id: 1, text: 'OK' }], highlight: 0 },
    }],
  };
  await withFixture(async ({ url, page, push }) => {
    push({ type: 'screen', screen });
    await page.goto(url);
    await page.locator('.menu').waitFor();
    assert.equal(await page.locator('.checkbox .mark').textContent(), '\u2611');
    assert.equal(await page.locator('.combo .line').textContent(), 'Capital: E');
    assert.equal(await page.locator('.checkbox .line').textContent(), 'Enable');
    assert.deepEqual(await page.locator('.droplist .item').allTextContents(), ['None', 'Option: 1', 'Capital: E']);
    assert.equal(await page.locator('.droplist .item.selected').textContent(), 'Option: 1');
    // The open list hangs below the closed box, its rows at the device's height.
    assert.deepEqual(await page.locator('.droplist').evaluate((n) => [n.style.top, n.style.height]), ['60px', '44px']);
    assert.deepEqual(await page.locator('.listview .header .cell').allTextContents(), ['Name', 'Path']);
    assert.deepEqual(await page.locator('.listview .row .check').allTextContents(), ['\u2611', '\u2610']);
    assert.deepEqual(await page.locator('.listview .row').evaluateAll((rows) => rows.map((r) => r.style.top)), ['17px', '34px']);
    assert.deepEqual(await page.locator('.listview .row').first().locator('.cell').allTextContents(), ['Notes', '\\Windows\\notes.exe']);
    assert.equal(await page.locator('.listview .row.selected .cell').first().textContent(), 'Help');
    assert.deepEqual(await page.locator('.listview .row .icon').evaluateAll((n) => n.map((i) => i.dataset.icon)), ['folder']);
    assert.equal(await page.locator('.listview .row.focused .cell').first().textContent(), 'Help');
    assert.deepEqual(await page.locator('.treeview .item .twist').allTextContents(), ['\u2212', '+']);
    assert.deepEqual(await page.locator('.treeview .item .label').allTextContents(), ['My Device', 'Windows']);
    assert.equal(await page.locator('.treeview .item.selected .label').textContent(), 'Windows');
    assert.equal(await page.locator('.ownerdraw .shape.text').textContent(), 'Drawn');
    assert.equal(await page.locator('.ownerdraw .shape').first().evaluate((n) => n.style.background), 'rgb(255, 0, 0)');
    assert.equal(await page.locator('.listbox .item.selected').textContent(), 'a.lay');
    assert.equal(await page.locator('.tab.active').textContent(), 'Keycaps');
    assert.equal(await page.locator('.menu .item.highlight .label').textContent(), 'Paste');
    assert.equal(await page.locator('.menu .item.grey .label').textContent(), 'Undo');
    assert.deepEqual(await page.locator('.menu .item .mark').allTextContents(), ['', '', '', '\u2022', '']);
    // Each row where the device has it, numbered as the device numbers it.
    assert.deepEqual(await page.locator('.menu .item .number').allTextContents(), ['1', '2', '3', '4', '5']);
    assert.deepEqual(await page.locator('.menu .item').evaluateAll((rows) => rows.map((r) => r.style.top)),
                     ['1px', '17px', '33px', '55px', '71px']);
    assert.equal(await page.locator('.msgbox .message').textContent(), 'Cannot open the file.');
    assert.equal(await page.locator('.msgbox .msgbutton.highlight').textContent(), 'OK');
    assert.equal(await page.locator('.group .line').textContent(), 'Timing');
    // A label's lines as the device broke them, where it draws them (each line centred on its own).
    assert.deepEqual(await page.locator('.static .line').evaluateAll((rows) => rows.map((r) => [r.textContent, r.style.left, r.style.top])),
                     [['Double', '1px', '1px'], ['Click', '7px', '13px']]);
    assert.equal(await page.locator('.window.checkbox').count(), 1); // the group box and the picture are no check boxes
    await screenshot(page, 'page-controls-drawn');
  });
});

test('text stands where the device lays it out, each character at the advance the device sends', async () => {
  // A table of the device's shape: a 7 and b 8 pixels, everything else the default 6.
  const font = { lineHeight: 12, defaultAdvance: 6, lowSurrogateAdvance: 0, ranges: [{ first: 0x61, advances: [7, 8] }] };
  const screen = {
    title: 'Labels',
    windows: [{
      id: 10, class: 'Dialog', title: 'Labels', visible: true, rect: [0, 22, 240, 294],
      children: [
        { id: 11, class: 'STATIC', title: 'ab cab', visible: true, rect: [10, 30, 40, 60],
          state: { align: 'left', lines: [{ text: 'ab', x: 0, y: 0, width: 15 }, { text: 'cab', x: 5, y: 12, width: 21 }] } },
        { id: 12, class: 'BUTTON', title: 'OK', visible: true, rect: [10, 70, 70, 90],
          state: { kind: 'push', check: 0, pushed: false, lines: [{ text: 'OK', x: 24, y: 4, width: 12 }] } },
      ],
    }],
  };
  await withFixture(async ({ url, page, push }) => {
    push({ type: 'font', font });
    push({ type: 'screen', screen });
    await page.goto(url);
    await page.locator('.static .line').first().waitFor();
    // Each line at the device's place in its window, each character's box as wide as its advance.
    const lines = await page.locator('.static .line').evaluateAll((nodes) => nodes.map((n) => ({
      left: n.offsetLeft, top: n.offsetTop,
      glyphs: [...n.querySelectorAll('.glyph')].map((g) => [g.textContent, g.getBoundingClientRect().left - n.getBoundingClientRect().left, g.offsetWidth]),
    })));
    const scale = await page.locator('.static').evaluate((n) => n.getBoundingClientRect().width / n.offsetWidth);
    const unscaled = lines.map((l) => ({ ...l, glyphs: l.glyphs.map(([t, x, w]) => [t, Math.round(x / scale), w]) }));
    assert.deepEqual(unscaled, [
      { left: 0, top: 0, glyphs: [['a', 0, 7], ['b', 7, 8]] },
      { left: 5, top: 12, glyphs: [['c', 0, 6], ['a', 6, 7], ['b', 13, 8]] },
    ]);
    assert.deepEqual(await page.locator('.button .line').evaluate((n) => [n.offsetLeft, n.offsetTop, n.textContent]), [24, 4, 'OK']);
    await screenshot(page, 'page-device-text');
  });
});

test('keys go out as they happen: keyboard, auto-repeat, phone keys, release on blur', async () => {
  await withFixture(async ({ url, page }) => {
    // The stand-in device sends back, on its "keys" channel, every key its server received.
    let received = [];
    page.on('websocket', (ws) => ws.on('framereceived', ({ payload }) => {
      const message = JSON.parse(payload);
      if (message.type === 'keys') received = message.keys;
    }));
    await page.goto(url);
    await page.locator('#status[data-state="connected"]').waitFor();
    await page.keyboard.press('KeyA');
    await page.keyboard.press('Enter');
    await page.keyboard.press('F1');
    await page.keyboard.down('KeyE');
    await page.keyboard.down('KeyE'); // a second key-down without a key-up is the browser's auto-repeat
    await page.keyboard.up('KeyE');
    await page.keyboard.down('ShiftLeft');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.locator('#keypad .talk').hover();
    await page.mouse.down();
    await page.mouse.up();
    await page.keyboard.press('F12'); // not a key of the device: nothing is sent

    const expected = [
      [0x41, true], [0x41, false], [0x0d, true], [0x0d, false], [0x70, true], [0x70, false],
      [0x45, true], [0x45, true], [0x45, false], [0x10, true], [0x10, false], [0x72, true], [0x72, false],
    ].map(([vk, down]) => ({ vk, down }));
    const deadline = Date.now() + 5000;
    while (received.length < expected.length && Date.now() < deadline) await page.waitForTimeout(20);
    assert.deepEqual(received, expected);
    await screenshot(page, 'page-keys');
  });
});

test('the status line tells when the device has stopped, and why', async () => {
  await withFixture(async ({ url, page, push }) => {
    await page.goto(url);
    await page.locator('#status[data-state="connected"]').waitFor();
    push({ type: 'status', state: 'stopped', error: 'the home screen ended' });
    await page.locator('#status[data-state="stopped"]', { hasText: 'The device stopped: the home screen ended' }).waitFor();
    assert.ok(await page.locator('#phone.dimmed').count());
    push({ type: 'screen', screen: { stopped: true, windows: [] } });
    await page.locator('.stopped', { hasText: 'Device stopped' }).waitFor();
    await screenshot(page, 'page-device-stopped');
  });
});

test('the status line tells when the connection is lost', async () => {
  await withFixture(async ({ url, page, child }) => {
    await page.goto(url);
    await page.locator('#status[data-state="connected"]').waitFor();
    child.kill('SIGTERM');
    await page.locator('#status[data-state="disconnected"]').waitFor();
    await screenshot(page, 'page-disconnected');
  });
});
