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
        caret: { x: 60, y: 1, width: 1, height: 13, visible: true },
        state: { text: 'Hello world', selStart: 6, selEnd: 11, anchor: 6, caret: 11, multiLine: true, showSelection: true },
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
    assert.equal(await edit.locator('.text').getAttribute('data-text'), 'Hello world');
    assert.equal(await edit.locator('.selected').textContent(), 'world');
    assert.equal(await edit.locator('.caret').count(), 1);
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
        { id: 11, class: 'BUTTON', title: 'Enable', visible: true, rect: [4, 24, 120, 38], state: { kind: 'autocheckbox', check: 1, pushed: false } },
        { id: 12, class: 'COMBOBOX', visible: true, focused: true, rect: [4, 40, 120, 54],
          state: { kind: 'dropdownlist', items: ['None', 'Option: 1', 'Capital: E'], selection: 2, text: 'Capital: E',
                   dropped: true, highlight: 1, topIndex: 0, listRows: 3, edit: null } },
        { id: 13, class: 'SysListView32', visible: true, rect: [124, 24, 236, 120],
          state: { checkBoxes: true, fullRowSelect: true, ownerData: false, count: 2, topIndex: 0, rowsShown: 6,
                   smallImages: ['none', 'root', 'folder'],
                   columns: [{ title: 'Name', width: 60, format: 'left' }, { title: 'Path', width: 50, format: 'left' }],
                   rows: [{ index: 0, texts: ['Notes', '\\Windows\\notes.exe'], image: 2, selected: false, focused: false, checked: true },
                          { index: 1, texts: ['Help', 'peghelp.exe'], image: -1, selected: true, focused: true, checked: false }] } },
        { id: 14, class: 'SysTreeView32', visible: true, rect: [4, 130, 120, 200],
          state: { checkBoxes: false, selection: 7, firstVisible: 6, visibleCount: 5, items: [
            { handle: 6, text: 'My Device', image: 0, expanded: true, expandable: true, selected: false, checked: false, children: [
              { handle: 7, text: 'Windows', image: 1, expanded: false, expandable: true, selected: true, checked: false, children: [] }] }] } },
        { id: 15, class: 'BUTTON', title: '', visible: true, rect: [124, 130, 236, 150],
          state: { kind: 'ownerdraw', check: 0, pushed: false, picture: [
            { op: 'fillRect', rect: [0, 0, 112, 20], brush: '#ff0000' },
            { op: 'line', from: [0, 19], to: [112, 19], pen: '#000000' },
            { op: 'text', rect: [2, 0, 110, 20], origin: [2, 3], text: 'Drawn', format: 0x24, color: '#ffffff', background: null }] } },
        { id: 16, class: 'LISTBOX', visible: true, rect: [124, 160, 236, 200], state: { items: ['a.lay', 'b.lay'], selection: 0, topIndex: 0, rows: 2, sorted: true } },
        { id: 17, class: 'PropertySheet', visible: true, rect: [0, 278, 240, 294], state: { tabs: ['Keycaps', 'D-pad'], current: 0, created: [true, false] } },
        { id: 18, class: 'BUTTON', title: 'Timing', visible: true, rect: [4, 204, 120, 230], state: { kind: 'groupbox', check: 0, pushed: false } },
      ],
    }, {
      id: 20, class: 'MNU', visible: true, rect: [60, 150, 180, 230],
      state: { highlight: 1, items: [
        { text: 'Copy', id: 40001 }, { text: 'Paste', id: 40002 }, { text: 'Undo', id: 40003, grayed: true },
        { separator: true }, { text: 'Letter', id: 40010, radio: true, checked: true },
        { text: 'Word', id: 40011, radio: true, checked: false, submenu: false },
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
    assert.equal(await page.locator('.combo .value').textContent(), 'Capital: E');
    assert.deepEqual(await page.locator('.droplist .item').allTextContents(), ['None', 'Option: 1', 'Capital: E']);
    assert.equal(await page.locator('.droplist .item.selected').textContent(), 'Option: 1');
    assert.deepEqual(await page.locator('.listview .header .cell').allTextContents(), ['Name', 'Path']);
    assert.deepEqual(await page.locator('.listview .item .check').allTextContents(), ['\u2611', '\u2610']);
    assert.equal(await page.locator('.listview .item.selected .cell').first().textContent(), 'Help');
    assert.deepEqual(await page.locator('.listview .item .icon').evaluateAll((n) => n.map((i) => i.dataset.icon)), ['folder']);
    assert.equal(await page.locator('.listview .item.focused .cell').first().textContent(), 'Help');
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
    assert.equal(await page.locator('.msgbox .body').textContent(), 'Cannot open the file.');
    assert.equal(await page.locator('.msgbox .msgbutton.highlight').textContent(), 'OK');
    assert.equal(await page.locator('.group .label').textContent(), 'Timing');
    assert.equal(await page.locator('.window.checkbox').count(), 1); // the group box and the picture are no check boxes
    await screenshot(page, 'page-controls-drawn');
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
    await page.locator('#status[data-state="stopped"]', { hasText: 'Device stopped: the home screen ended' }).waitFor();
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
