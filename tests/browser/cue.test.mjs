// The key the service holds undecided, shown live on the phone's key and beside the caret, the trace
// panel's words for the last key, and "Tune to my typing": a practice text typed, the chart of the
// typist's timing, and the recommendation stored in the settings file and the service.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';
import { screenshot, tempRoot, run, tapvane, useBrowser, artifactsDir } from './harness.mjs';
import { EmulatedPhone, changeSetting } from './device.mjs';

const E = 0x45;
// Long waits, so that a screenshot is taken well inside them.
const LONG_WAIT_MS = 1500;

let root;
const chromium = useBrowser({
  async setUp(browser) {
    root = tempRoot();
    // A first run lays out the device; the settings then get long waits before the run the tests use.
    const first = await EmulatedPhone.start(browser, { root: join(root.dir, 'device') });
    await first.stop();
    await changeSetting(join(root.dir, 'device'), 'doubleClickTimeout', LONG_WAIT_MS);
    await changeSetting(join(root.dir, 'device'), 'holdTimeout', LONG_WAIT_MS);
  },
  tearDown: () => root?.remove(),
});

async function withPhone(viewport, body) {
  const phone = await EmulatedPhone.start(chromium.browser, { root: join(root.dir, 'device'), viewport });
  try {
    await phone.startFromHome('Notes');
    await body(phone);
  } finally {
    await phone.stop();
  }
}

// The trace comes just after the screen that shows its result: the words are waited for.
async function waitForWhy(phone, pattern) {
  await phone.waitFor((source) => new RegExp(source).test(document.getElementById('why').textContent), pattern.source)
    .catch(async (error) => {
      const lines = await phone.page.evaluate(() => window.tapvaneTrace?.lines.slice(-12));
      throw new Error(`the panel says ${JSON.stringify(await phone.page.locator('#why').textContent())} after ` +
                      `${JSON.stringify(lines)}: ${error.message}`);
    });
}

const pendingKey = (phone) => phone.page.evaluate(() => window.tapvanePending?.key ?? null);
const barLeft = (phone) => phone.page.evaluate(
  (vk) => Number(getComputedStyle(document.querySelector(`#keypad .key.cue[data-vk="${vk}"] .cue-bar`)).getPropertyValue('--left')), E);

test('E held shows what holding gives and runs down; released it waits for a second press; the cue goes when the service decides', async () => {
  await withPhone({ width: 1280, height: 800 }, async (phone) => {
    const { page } = phone;
    await page.keyboard.down('KeyE');
    await phone.waitFor((vk) => window.tapvanePending?.key?.vk === vk && window.tapvanePending.key.wait === 'hold', E);
    const held = await pendingKey(phone);
    assert.equal(held.hold.action, 'option');
    assert.deepEqual(held.hold.code, { type: 'char', code: '3'.charCodeAt(0) });
    assert.equal(held.due - held.since, LONG_WAIT_MS);
    await page.locator(`#keypad .key.cue[data-vk="${E}"]`).first().waitFor();
    const bubble = page.locator('.cue-bubble');
    assert.match(await bubble.textContent(), /E holding.*hold → 3.*twice → E/);
    const first = await barLeft(phone);
    await page.waitForTimeout(300);
    const later = await barLeft(phone);
    assert.ok(later < first && later > 0, `the bar runs down: ${first} then ${later}`);
    await screenshot(page, 'cue-hold-1280');

    await page.keyboard.up('KeyE');
    await phone.waitFor(() => window.tapvanePending?.key?.wait === 'doubleClick');
    const waiting = await pendingKey(phone);
    assert.equal(waiting.secondPress.action, 'capital');
    assert.deepEqual(waiting.secondPress.code, { type: 'char', code: 'E'.charCodeAt(0) });
    assert.match(await bubble.textContent(), /E second press\?.*again → E/);
    await screenshot(page, 'cue-double-click-1280');

    // No second press: when the wait is over the service has decided, and the cue goes.
    await phone.waitFor(() => window.tapvanePending && window.tapvanePending.key === null, undefined, LONG_WAIT_MS + 2000);
    assert.equal(await page.locator('#keypad .key.cue').count(), 0);
    assert.equal(await bubble.isHidden(), true);
    await phone.waitForEditText('e');
    await waitForWhy(phone, new RegExp(`E released after \\d+ ms, before the ${LONG_WAIT_MS} ms hold time → e`));
    await screenshot(page, 'cue-gone-1280');

    // A second press inside the wait decides at once: the capital, and no cue.
    await page.keyboard.press('KeyE');
    await phone.waitFor(() => window.tapvanePending?.key?.wait === 'doubleClick');
    await page.keyboard.press('KeyE');
    await phone.waitForEditText('eE');
    await phone.waitFor(() => window.tapvanePending?.key === null);
    await waitForWhy(phone, new RegExp(`second E \\d+ ms after the first, within ${LONG_WAIT_MS} ms → capital E`));
  });
});

test('the cue sits beside the caret in a large window too', async () => {
  await withPhone({ width: 1920, height: 1080 }, async (phone) => {
    const { page } = phone;
    await phone.type('ab');
    await phone.waitForEditText('ab');
    await page.keyboard.down('KeyE');
    await page.locator(`#keypad .key.cue[data-vk="${E}"]`).first().waitFor();
    // The bubble's left edge is near the caret's.
    const gap = await page.evaluate(() => {
      const caret = document.querySelector('#screen .caret').getBoundingClientRect();
      const bubble = document.querySelector('.cue-bubble').getBoundingClientRect();
      return { dx: bubble.left - caret.left, dy: bubble.top - caret.bottom };
    });
    assert.ok(Math.abs(gap.dx) < 30 && gap.dy >= 0 && gap.dy < 30, JSON.stringify(gap));
    await screenshot(page, 'cue-hold-1920');
    await page.keyboard.up('KeyE');
    await phone.waitFor(() => window.tapvanePending?.key === null, undefined, LONG_WAIT_MS + 2000);
  });
});

test('the trace panel\u2019s words for the last key, from the service\u2019s trace lines and times', async () => {
  const settings = { doubleClickAction: 2, doubleClickTimeout: 160, holdAction: 1, holdTimeout: 200 };
  const cases = [
    // A second press within the time: the characters come a millisecond before the hook's line.
    [['@0 timer set 0x10045 200ms', '@0 hook d:0x45 pass', '@60 timer kill 0x10045', '@60 hook u:0x45 pass',
      '@139 char 0x0008', '@139 char 0x0045', '@140 hook d:0x45 swallow'],
     'second E 80 ms after the first, within 160 ms \u2192 capital E'],
    [['@0 timer set 0x10045 200ms', '@0 hook d:0x45 pass', '@60 timer kill 0x10045', '@60 hook u:0x45 pass'],
     'E released after 60 ms, before the 200 ms hold time \u2192 e; pressed again within 160 ms it gives its capital'],
    [['@0 timer set 0x10045 200ms', '@0 hook d:0x45 pass', '@60 timer kill 0x10045', '@60 hook u:0x45 pass',
      '@360 timer set 0x10045 200ms', '@360 hook d:0x45 pass'],
     'second E 300 ms after the first, later than 160 ms, so a new press: E typed e; held 200 ms it gives its option character'],
    // Held: the timer's kill and right after it what the hold gives, the release a few ms later.
    [['@500 timer set 0x10051 200ms', '@500 hook d:0x51 pass', '@700 timer kill 0x10051', '@700 char 0x0008',
      '@700 char 0x0031', '@703 hook u:0x51 pass'],
     'Q held 200 ms, past the 200 ms hold time \u2192 option character 1'],
    [['@0 hook d:0x0D pass'], 'the Enter key passed as it is: the service times nothing for it'],
  ];
  await withPhone({ width: 1280, height: 800 }, async (phone) => {
    for (const [lines, expected] of cases) {
      assert.equal(await phone.page.evaluate(([l, s]) => Why.explain(l, s), [lines, settings]), expected, lines.join('\n'));
    }
  });
});

// A typist who presses each key for about 60 ms, waits about 120 ms between keys, types double letters
// as two presses at that pace and makes a capital with a quick double press (40 ms between them).
const HELD_MS = 60, BETWEEN_MS = 120, CAPITAL_GAP_MS = 40;
const CODES = { ' ': 'Space', ',': 'Comma', '.': 'Period' };
async function typeLikeATypist(page, text) {
  const tap = async (code, after) => {
    await page.keyboard.down(code);
    await page.waitForTimeout(HELD_MS);
    await page.keyboard.up(code);
    await page.waitForTimeout(after);
  };
  for (const c of text) {
    const code = CODES[c] ?? 'Key' + c.toUpperCase();
    if (c >= 'A' && c <= 'Z') await tap(code, CAPITAL_GAP_MS);
    await tap(code, BETWEEN_MS);
  }
}

test('Tune to my typing: the practice text typed, the chart of its timing, and the recommendation stored reaches the service', async () => {
  const fresh = tempRoot();
  const phone = await EmulatedPhone.start(chromium.browser, { root: join(fresh.dir, 'device'), viewport: { width: 1280, height: 800 } });
  try {
    const { page } = phone;
    await phone.startFromHome('Notes');
    await page.locator('#tune-start').click();
    await page.locator('#practice .practice-text').waitFor();
    const text = await page.evaluate(() => Tune.practiceText);
    await screenshot(page, 'tune-practice-1280');
    await typeLikeATypist(page, text);
    // At the old 160 ms some double letters came out as capitals: the errors the tuning counts.
    await phone.waitFor(() => window.tapvaneFocusedEdit?.()?.state?.text?.endsWith('.') && window.tapvanePending?.key === null);
    const typed = await phone.editText();
    await page.locator('#tune-done').click();
    await phone.waitFor(() => window.tapvaneTune?.state === 'tuned', undefined, 60000);
    const { report, log } = await page.evaluate(() => window.tapvaneTune);
    assert.match(log, /^(t:\d+ )?d:H t:\d+ u:H /);
    // Kept beside the screenshots: tests/device/emulator/data/practice.keys is one such recording.
    writeFileSync(join(artifactsDir, 'tune-practice.keys'), log + '\n');
    assert.equal(report.current.doubleClickTimeout, 160);
    assert.ok(report.recommended.doubleClickTimeout <= 120, JSON.stringify(report.recommended));
    assert.ok(report.recommended.errors < report.current.errors, JSON.stringify([report.current, report.recommended]));
    assert.ok(report.current.falseDoubleClicks > 0, JSON.stringify(report.current));
    // Both histograms, with the current and the recommended time drawn on each.
    assert.equal(await page.locator('.tune-chart').count(), 2);
    assert.equal(await page.locator('.tune-chart line.mark.recommended').count(), 2);
    assert.equal(await page.locator('.tune-errors tr[data-field="falseDoubleClicks"] td').nth(1).textContent(),
                 String(report.current.falseDoubleClicks));
    // The panel scrolls on its own: the phone stays in view beside the chart.
    const phoneTop = await page.locator('#phone').evaluate((node) => node.getBoundingClientRect().top);
    assert.ok(phoneTop >= 0, `the phone is in view (top ${phoneTop})`);
    await screenshot(page, 'tune-chart-1280');
    await page.setViewportSize({ width: 1920, height: 1080 });
    await screenshot(page, 'tune-chart-1920');

    // With Tapvane Lite open on the phone, its Keycaps page stores the values and shows them.
    await page.keyboard.press('Home');
    await phone.startFromHome('Tapvane Lite');
    await page.locator('#tune-store').click();
    await page.locator('#tune[data-state="stored"]').waitFor();
    assert.equal(await page.evaluate(() => window.tapvaneTune.through), 'Tapvane Lite');
    const settingsFile = join(phone.deviceRoot, 'Program Files', 'Tapvane Lite', 'TapvaneLite.dat');
    const dumped = await run(tapvane(), ['settings', 'dump', settingsFile]);
    assert.match(dumped.stdout, new RegExp(`^doubleClickTimeout ${report.recommended.doubleClickTimeout}$`, 'm'));
    assert.match(dumped.stdout, new RegExp(`^holdTimeout ${report.recommended.holdTimeout}$`, 'm'));
    await phone.waitFor((want) => {
      const texts = [];
      const visit = (windows) => (windows || []).forEach((w) => {
        if (w.class === 'COMBOBOX') texts.push(w.state?.text);
        visit(w.children);
      });
      visit(window.tapvaneScreen?.windows);
      return want.every((t) => texts.includes(t));
    }, [String(report.recommended.doubleClickTimeout), String(report.recommended.holdTimeout)]);
    await screenshot(page, 'tune-stored-1920');

    // Back in Notes, two presses of L further apart than the new time and closer than the old one: two
    // letters now.
    await page.keyboard.press('Home');
    await phone.startFromHome('Notes');
    await page.keyboard.press('Enter');
    const gap = report.recommended.doubleClickTimeout + 30;
    assert.ok(gap < 160);
    await page.keyboard.down('KeyL');
    await page.waitForTimeout(HELD_MS);
    await page.keyboard.up('KeyL');
    await page.waitForTimeout(gap);
    await page.keyboard.press('KeyL');
    await phone.waitForEditText(typed + '\r\nll');
  } finally {
    await phone.stop();
    fresh.remove();
  }
});
