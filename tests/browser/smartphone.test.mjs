// The device behaving as a Smartphone, seen through the page: a long line wrapped by the device and
// drawn row for row as the device has it, menus that open on their first item and take a digit, Notes
// brought back with its text, Back and End, and the home screen's softkeys. One device for the file;
// each test starts and ends with an empty Notes in front.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshot } from './harness.mjs';
import { useNotesPhone } from './device.mjs';

const notes = useNotesPhone();

// The focused edit's rows as the device lays them out, and as the page draws them.
async function rows(phone) {
  return phone.page.evaluate(() => {
    const edit = window.tapvaneFocusedEdit();
    const node = document.querySelector(`.window[data-hwnd="${edit.id}"]`);
    return {
      device: edit.state.lines.slice(edit.state.firstLine, edit.state.firstLine + edit.state.visibleLines)
        .map((l) => l.text),
      page: [...node.querySelectorAll('.rows .row')].map((r) => r.textContent),
      tops: [...node.querySelectorAll('.rows .row')].map((r) => r.style.top),
      caret: edit.state.caretPos,
      drawnCaret: (({ style }) => [parseInt(style.left, 10), parseInt(style.top, 10)])(node.querySelector('.caret')),
    };
  });
}

async function clearNotes(phone) {
  await phone.page.keyboard.press('F2');
  await phone.page.locator('.menu .item.highlight .label', { hasText: 'Clear' }).waitFor();
  await phone.page.keyboard.press('Digit1');
  await phone.waitForEditText('');
}

test('a long line wraps on the device, and the page draws its rows and caret exactly', async () => {
  const { phone } = notes;
  // No letter twice in a row: a quick second press would give the capital.
  const text = 'the quick brown fox jumps over the lazy dog and then some more';
  await phone.type(text);
  await phone.waitForEditText(text);
  const wrapped = await rows(phone);
  assert.deepEqual(wrapped.page, wrapped.device);
  assert.ok(wrapped.device.length >= 2, JSON.stringify(wrapped.device));
  assert.deepEqual(wrapped.tops.slice(0, 2), ['1px', '13px']);
  assert.deepEqual(wrapped.drawnCaret, wrapped.caret);
  await screenshot(phone.page, 'smartphone-long-line-wrapped');
  // Up goes to the row above, on the device and so on the page.
  await phone.page.keyboard.press('ArrowUp');
  await phone.waitFor((line) => window.tapvaneFocusedEdit().state.caretLine === line, wrapped.device.length - 2);
  const moved = await rows(phone);
  assert.deepEqual(moved.drawnCaret, moved.caret);
  assert.equal(moved.caret[1], wrapped.caret[1] - 12);
  await clearNotes(phone);
});

test('a menu opens on its first item, numbered, and a digit chooses an item', async () => {
  const { phone } = notes;
  await phone.type('abc');
  await phone.waitForEditText('abc');
  await phone.page.keyboard.press('F2');
  const first = phone.page.locator('.menu .item.highlight');
  await first.waitFor();
  assert.equal(await first.locator('.number').textContent(), '1');
  assert.equal(await first.locator('.label').textContent(), 'Clear');
  await screenshot(phone.page, 'smartphone-menu-numbered');
  await phone.page.keyboard.press('Digit1');
  await phone.waitForEditText('');

  // The action menu (Caps Lock is the sample layout's selection modifier): its box is the device's,
  // its rows where the device has them, and "Select All" chosen by its number.
  await phone.type('xyz');
  await phone.waitForEditText('xyz');
  await phone.page.keyboard.press('CapsLock');
  await phone.page.keyboard.press('Enter');
  const menu = phone.page.locator('.window.menu');
  await menu.waitFor();
  const drawn = await phone.page.evaluate(() => {
    const mnu = window.tapvaneScreen.windows.find((w) => w.class === 'MNU');
    const node = document.querySelector(`.window[data-hwnd="${mnu.id}"]`);
    const rowsDrawn = [...node.querySelectorAll('.item, .separator')];
    return {
      height: [mnu.rect[3] - mnu.rect[1], parseInt(node.style.height, 10)],
      lastRowBottom: [mnu.state.items.at(-1).rect[3],
                      parseInt(rowsDrawn.at(-1).style.top, 10) + parseInt(rowsDrawn.at(-1).style.height, 10)],
      selectAll: mnu.state.items.find((i) => i.text === 'Select All')?.number,
    };
  });
  assert.equal(drawn.height[1], drawn.height[0]);
  assert.equal(drawn.lastRowBottom[1], drawn.lastRowBottom[0]);
  await screenshot(phone.page, 'smartphone-action-menu');
  await phone.page.keyboard.press('Digit' + drawn.selectAll);
  await menu.waitFor({ state: 'detached' });
  await phone.page.keyboard.press('CapsLock');
  await phone.waitFor(() => {
    const edit = window.tapvaneFocusedEdit();
    return edit && Math.min(edit.state.selStart, edit.state.selEnd) === 0 && Math.max(edit.state.selStart, edit.state.selEnd) === 3;
  });
  await clearNotes(phone);
});

test('Notes started again from the home screen comes back with its text', async () => {
  const { phone } = notes;
  await phone.type('kept');
  await phone.waitForEditText('kept');
  await phone.page.keyboard.press('Home');
  await phone.waitForTitle('Home');
  await phone.startFromHome('Notes');
  await phone.waitForEditText('kept');
  const notesWindows = await phone.page.evaluate(() => window.tapvaneScreen.windows.filter((w) => w.title === 'Notes').length);
  assert.equal(notesWindows, 1);
  await screenshot(phone.page, 'smartphone-notes-brought-back');
  await clearNotes(phone);
});

test('Back erases before the caret and closes an empty Notes; End goes home; the home softkeys work', async () => {
  const { phone } = notes;
  await phone.type('ab');
  await phone.waitForEditText('ab');
  await phone.page.keyboard.press('Escape');
  await phone.waitForEditText('a');
  await phone.page.keyboard.press('Escape');
  await phone.waitForEditText('');
  await phone.page.keyboard.press('Escape');
  await phone.waitForTitle('Home');

  assert.deepEqual(await phone.page.locator('.softkeys .softkey').allTextContents(), ['Start', 'Programs']);
  await screenshot(phone.page, 'smartphone-home-softkeys');
  const listed = (await phone.homeList()).items;
  await phone.page.keyboard.press('F2');
  const programs = phone.page.locator('.menu .item');
  await programs.first().waitFor();
  assert.deepEqual(await programs.locator('.label').allTextContents(), listed);
  await phone.page.keyboard.press('Escape');
  await programs.first().waitFor({ state: 'detached' });
  // Start starts the program selected in the list.
  const list = await phone.homeList();
  for (let i = list.selected; i > list.items.indexOf('Notes'); --i) await phone.page.keyboard.press('ArrowUp');
  await phone.page.keyboard.press('F1');
  await phone.waitForTitle('Notes');
  await phone.page.keyboard.press('F4');
  await phone.waitForTitle('Home');
  await phone.startFromHome('Notes');
  await phone.waitForEditText('');
});
