// The picker library through the emulator's page, with the keys only: Notes added to the exception list
// through the programs picker, and the open-file dialog of "Browse..." walking into a folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot } from './harness.mjs';
import { waitForFocused, useTapvaneLite } from './device.mjs';

const chromium = useBrowser();
const { withTapvaneLite } = useTapvaneLite(chromium);

// A fresh device with Tapvane Lite started from the home screen and its exception list open.
async function withExceptionList(t, body) {
  await withTapvaneLite(t, async (phone) => {
    await phone.page.keyboard.press('Enter'); // "Disable in these applications   >>>"
    await phone.waitForTitle('Exception List');
    await body(phone);
  });
}

// The first window of a class in the dialog of that title, as the page last drew it.
async function shown(phone, title, className) {
  return phone.page.evaluate(({ title, wanted }) => {
    const visit = (windows) => {
      for (const w of windows || []) {
        if (w.class === wanted && w.visible) return w;
        const found = visit(w.children);
        if (found) return found;
      }
      return null;
    };
    const dialog = (window.tapvaneScreen?.windows || []).find((w) => w.class === 'Dialog' && w.text === title);
    return dialog ? visit(dialog.children) : null;
  }, { title, wanted: className });
}

async function openPrograms(phone) {
  await phone.page.keyboard.press('F2');
  await phone.page.locator('.menu .label', { hasText: 'Add New...' }).waitFor();
  await phone.page.keyboard.press('Enter');
  await phone.waitForTitle('Programs');
}

test('Notes added to the exception list through the programs picker', async (t) => {
  await withExceptionList(t, async (phone) => {
    await screenshot(phone.page, 'pickers-exception-list-empty');
    await openPrograms(phone);
    await phone.page.keyboard.press('ArrowDown'); // Installed Programs
    await phone.page.keyboard.press('ArrowDown'); // Notes
    await phone.page.keyboard.press('Space');
    await phone.waitFor(() => {
      const tree = JSON.stringify(window.tapvaneScreen?.windows || []);
      return tree.includes('"checked":true');
    });
    await screenshot(phone.page, 'pickers-programs-notes-checked');
    await phone.page.keyboard.press('F1'); // Select
    await phone.waitForTitle('Exception List');
    await phone.waitFor(() => JSON.stringify(window.tapvaneScreen?.windows || []).includes('\\\\Windows\\\\notes.exe'));
    const list = await shown(phone, 'Exception List', 'SysListView32');
    assert.equal(list.state.rows[0].text, 'Notes');
    assert.deepEqual(list.state.rows[0].subItems, ['\\Windows\\notes.exe']);
    await screenshot(phone.page, 'pickers-exception-list-notes');
    await phone.page.keyboard.press('F1'); // OK
    await phone.waitForTitle('Tapvane Lite');
  });
});

test('The open-file dialog of "Browse..." walks into a folder', async (t) => {
  await withExceptionList(t, async (phone) => {
    await openPrograms(phone);
    // Up from the tree's first item goes round to "Browse...".
    await phone.page.keyboard.press('ArrowDown');
    await phone.page.keyboard.press('ArrowUp');
    await phone.page.keyboard.press('Enter');
    await phone.waitForTitle('Open File');
    await screenshot(phone.page, 'pickers-open-file-root');
    // From "Folder:" past the history and Go into the list; its first row is "My Documents".
    for (let i = 0; i < 4; ++i) await phone.page.keyboard.press('ArrowDown');
    await phone.page.keyboard.press('Enter');
    await phone.waitFor(() => JSON.stringify(window.tapvaneScreen?.windows || []).includes('"text":"Personal"'));
    const list = await shown(phone, 'Open File', 'SysListView32');
    assert.deepEqual(list.state.rows.map((row) => row.text).slice(0, 4), ['..', 'Personal', 'Tapvane Lite', 'Templates']);
    await screenshot(phone.page, 'pickers-open-file-my-documents');
    await phone.page.keyboard.press('Escape'); // Back cancels
    await phone.waitForTitle('Programs');
  });
});

test('Back on the dropped folder tree folds it and leaves the focus on "Folder:"', async (t) => {
  await withExceptionList(t, async (phone) => {
    await openPrograms(phone);
    await phone.page.keyboard.press('ArrowDown');
    await phone.page.keyboard.press('ArrowUp');
    await phone.page.keyboard.press('Enter'); // "Browse..."
    await phone.waitForTitle('Open File');
    await phone.page.keyboard.press('Enter'); // "Folder:" drops the tree
    await waitForFocused(phone, 'SysTreeView32', '');
    await screenshot(phone.page, 'pickers-open-file-tree');
    await phone.page.keyboard.press('Escape'); // Back folds it
    await waitForFocused(phone, 'BUTTON', 'Folder:');
    assert.equal(await shown(phone, 'Open File', 'SysTreeView32'), null, 'the tree is hidden');
    await screenshot(phone.page, 'pickers-open-file-tree-folded');
    // The keys reach the dialog again: "Folder:" drops the tree once more.
    await phone.page.keyboard.press('Enter');
    await waitForFocused(phone, 'SysTreeView32', '');
  });
});
