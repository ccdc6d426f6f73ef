// The key layout editor through the emulator's page, with the keys only: a key added in the key list with
// a code captured by pressing it and a cycle string, then held in Notes; and a layout file chosen from
// "Keymap Files", which the service uses at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot } from './harness.mjs';
import { useTapvaneLite, waitForComboText, waitForFocused } from './device.mjs';
import { setTimeout as sleep } from 'node:timers/promises';

const chromium = useBrowser();
const { withTapvaneLite } = useTapvaneLite(chromium);


// The page redraws when the device pushes its new screen, a moment after a key.
const settle = () => sleep(150);

// Walks the screen the page last drew, front window last.
function find(screen, match) {
  const visit = (windows) => {
    for (const w of [...(windows || [])].reverse()) {
      const inner = visit(w.children);
      if (inner) return inner;
      if (match(w)) return w;
    }
    return null;
  };
  return visit(screen?.windows);
}

// The frontmost open menu's highlighted item, as the page drew it.
async function highlighted(phone) {
  const screen = await phone.screen();
  const menus = (screen?.windows || []).filter((w) => w.class === 'MNU');
  const front = menus[menus.length - 1];
  return front ? front.state.items[front.state.highlight]?.text ?? null : null;
}

// Moves the open menu's highlight down to the item and presses Action on it.
async function choose(phone, label) {
  for (let i = 0; i < 60 && (await highlighted(phone)) !== label; ++i) {
    await phone.page.keyboard.press('ArrowDown');
    await settle();
  }
  assert.equal(await highlighted(phone), label);
  await phone.page.keyboard.press('Enter');
}

async function openMenu(phone) {
  await phone.page.keyboard.press('F2');
  await phone.waitFor(() => (window.tapvaneScreen?.windows || []).some((w) => w.class === 'MNU'));
}

// Moves the focus down to the combo box with these items.
async function focusCombo(phone, items) {
  const isIt = (w) => w.class === 'COMBOBOX' && JSON.stringify(w.state?.items) === JSON.stringify(items);
  for (let i = 0; i < 20; ++i) {
    if (find(await phone.screen(), (w) => isIt(w) && w.focused)) return;
    await phone.page.keyboard.press('ArrowDown');
    await settle();
  }
  assert.fail(`no combo box ${JSON.stringify(items)} took the focus`);
}

// The edit of the front dialog that has the focus, once it holds `text`.
async function waitForFocusedEdit(phone, text) {
  await phone.waitForEditText(text);
}

const HOLD_ACTIONS = ['None', 'Option: 1', 'Capital: E', 'Cycle: e-E-1'];

// The Keycaps page's Hold action set to Cycle.
async function holdCycles(phone) {
  await focusCombo(phone, HOLD_ACTIONS);
  await phone.page.keyboard.press('ArrowRight');
  await phone.page.keyboard.press('ArrowRight');
  await waitForComboText(phone, HOLD_ACTIONS, 'Cycle: e-E-1');
}

// Holds a PC key for the given wall-clock time (the emulator runs the device on the real clock).
async function hold(phone, key, ms) {
  await phone.page.keyboard.down(key);
  await sleep(ms);
  await phone.page.keyboard.up(key);
}

async function toNotes(phone) {
  await phone.page.keyboard.press('Home');
  await phone.startFromHome('Notes');
}

test('a key added with a captured code and a cycle string types its cycle in Notes', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    await holdCycles(phone);
    await openMenu(phone);
    await choose(phone, 'Edit Key-Mapping...');
    await phone.waitForTitle('Key List');
    await screenshot(phone.page, 'editor-key-list');

    await openMenu(phone);
    await choose(phone, 'Add New...');
    await phone.waitForTitle('Key Config');
    await settle();
    await phone.page.keyboard.press('ArrowDown'); // the key code's Type:
    await settle();
    await phone.page.keyboard.press('ArrowLeft'); // VKey
    await waitForFocused(phone, 'COMBOBOX', 'VKey');
    await phone.page.keyboard.press('ArrowUp'); // back to the Key Code

    await openMenu(phone);
    await choose(phone, 'Get key code...');
    await phone.waitForTitle('Get key code');
    await phone.page.keyboard.press('F3'); // Talk, which the legend gives as 0x72
    await phone.waitFor(() => (window.tapvaneScreen?.windows || []).some((w) =>
      (w.children || []).some((c) => c.class === 'LISTBOX' && (c.state?.items || []).includes('0x72'))));
    await screenshot(phone.page, 'editor-capture');
    await sleep(1700); // the capture ends 1500 ms after the first key
    await phone.page.keyboard.press('Enter');
    await phone.waitForTitle('Key Config');
    await waitForFocusedEdit(phone, '0x72');

    for (let i = 0; i < 7; ++i) await phone.page.keyboard.press('ArrowDown'); // down to String:
    await phone.type('xyz');
    await waitForFocusedEdit(phone, 'xyz');
    await screenshot(phone.page, 'editor-key-config');
    await phone.page.keyboard.press('F1');
    await phone.waitForTitle('Key List');
    // The new key's row follows the 26 letters of the sample layout's normal set.
    for (let i = 0; i < 28; ++i) await phone.page.keyboard.press('ArrowDown');
    await phone.waitFor(() => (window.tapvaneScreen?.windows || []).some((w) => (w.children || []).some((c) =>
      c.class === 'SysListView32' &&
      (c.state?.rows || []).some((r) => r.focused && r.text === '0x72' && r.subItems[3] === 'xyz'))));
    await screenshot(phone.page, 'editor-key-added');
    await phone.page.keyboard.press('F1');
    await phone.waitForTitle('Tapvane Lite');

    await toNotes(phone);
    await hold(phone, 'F3', 300); // the first step of the cycle
    await phone.waitForEditText('x');
    await hold(phone, 'F3', 500); // two steps
    await phone.waitForEditText('xy');
    await screenshot(phone.page, 'editor-cycle-in-notes');
  });
});

test('a layout file chosen from Keymap Files is checked and used at once', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    await holdCycles(phone);
    await openMenu(phone);
    await choose(phone, 'Keymap Files');
    await phone.waitFor(() => (window.tapvaneScreen?.windows || []).filter((w) => w.class === 'MNU').length === 2);
    const screen = await phone.screen();
    const submenu = screen.windows.filter((w) => w.class === 'MNU').pop();
    assert.deepEqual(submenu.state.items.filter((i) => i.checked).map((i) => i.text), ['QWERTY.lay']);
    await screenshot(phone.page, 'editor-keymap-files');
    await choose(phone, 'Nordic.lay');
    await phone.waitFor(() => !(window.tapvaneScreen?.windows || []).some((w) => w.class === 'MNU'));
    // The keys' legends follow the layout the service has just taken in.
    await phone.waitFor(() => document.querySelector('#keypad .key[data-vk="65"] .cycle')?.textContent.includes('\u00e5'));

    await openMenu(phone);
    await choose(phone, 'Keymap Files');
    await phone.waitFor(() => (window.tapvaneScreen?.windows || []).filter((w) => w.class === 'MNU').length === 2);
    const again = (await phone.screen()).windows.filter((w) => w.class === 'MNU').pop();
    assert.deepEqual(again.state.items.filter((i) => i.checked).map((i) => i.text), ['Nordic.lay']);
    await screenshot(phone.page, 'editor-keymap-files-nordic');
    await phone.page.keyboard.press('Escape');
    await phone.page.keyboard.press('Escape');

    await toNotes(phone);
    await hold(phone, 'KeyA', 300); // the Nordic cycle of a: a, å ...
    await phone.waitForEditText('\u00e5');
    await screenshot(phone.page, 'editor-nordic-in-notes');
  });
});
