// The emulator as the device tests drive it: started on a fresh root, its page open in Chromium, with
// readers of the screen the page last drew and the moves a user makes on the phone.
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';
import { startServing, tapvane, tempRoot, exited, run, useBrowser } from './harness.mjs';
import { before } from 'node:test';

export class EmulatedPhone {
  static async start(browser, { root, port = 0, viewport } = {}) {
    const owned = root ? null : tempRoot();
    const deviceRoot = root || join(owned.dir, 'device');
    const served = await startServing(tapvane(), ['emulator', '--device', deviceRoot, '--port', String(port)]);
    const { context, page } = await openTab(browser, served.url, { viewport });
    return new EmulatedPhone({ browser, served, context, page, owned, deviceRoot });
  }

  constructor({ browser, served, context, page, owned, deviceRoot }) {
    Object.assign(this, { browser, served, context, page, owned, deviceRoot });
  }

  // Another page on the same device, as a second browser tab would be.
  async openTab() {
    const tab = await openTab(this.browser, this.served.url);
    return new EmulatedPhone({ ...this, ...tab, owned: null });
  }

  // Ends the emulator (and this tab); the device root goes too when the phone made it.
  async stop() {
    await this.context.close();
    const status = await this.stopServing();
    this.owned?.remove();
    return status;
  }

  // Ends the emulator and leaves the page open, as a user who stops it and keeps the tab.
  async stopServing() {
    this.served.child.kill('SIGTERM');
    return exited(this.served.child);
  }

  modes() {
    return this.page.evaluate(() => window.tapvaneModes);
  }

  // Waits until the status line shows a mode on or off ("caps", "selection", "service").
  async waitForMode(name, on) {
    await this.page.locator(`#modes [data-mode="${name}"][data-on="${on}"]`).waitFor();
  }

  screen() {
    return this.page.evaluate(() => window.tapvaneScreen);
  }

  async waitFor(predicate, arg, timeout = 5000) {
    await this.page.waitForFunction(predicate, arg, { timeout });
  }

  async waitForTitle(title) {
    await this.waitFor((t) => window.tapvaneScreen?.title === t, title);
  }

  async waitForEditText(expected) {
    await this.page.waitForFunction((want) => window.tapvaneFocusedEdit?.()?.state?.text === want, expected,
      { timeout: 5000 }).catch(async (error) => {
      throw new Error(`the edit holds ${JSON.stringify(await this.editText())}, not ${JSON.stringify(expected)}: ${error.message}`);
    });
  }

  async editText() {
    return this.page.evaluate(() => window.tapvaneFocusedEdit?.()?.state?.text ?? null);
  }

  // The home screen's list: its items and the selected one.
  async homeList() {
    const screen = await this.screen();
    const front = (screen?.windows || []).find((w) => w.id === screen.foreground);
    return front?.state?.items ? { items: front.state.items, selected: front.state.selected } : null;
  }

  // Selects the program on the home screen with Up and Down and starts it with Action.
  async startFromHome(name) {
    await this.waitForTitle('Home');
    const list = await this.homeList();
    const at = list?.items.indexOf(name) ?? -1;
    if (at < 0) throw new Error(`the home screen lists no ${name}: ${JSON.stringify(list)}`);
    const key = at > list.selected ? 'ArrowDown' : 'ArrowUp';
    for (let i = 0; i < Math.abs(at - list.selected); ++i) await this.page.keyboard.press(key);
    await this.page.keyboard.press('Enter');
    await this.waitForTitle(name);
  }

  async type(text) {
    for (const c of text) await this.page.keyboard.press(c === ' ' ? 'Space' : 'Key' + c.toUpperCase());
  }
}

// One phone for the tests of a file, booted once with Notes in front, stopped after the last test; the
// tests take turns with it and leave it as they found it.
export function useNotesPhone(options = {}) {
  const holder = { phone: null };
  useBrowser({
    async setUp(browser) {
      holder.phone = await EmulatedPhone.start(browser, options);
      await holder.phone.startFromHome('Notes');
    },
    tearDown: () => holder.phone?.stop(),
  });
  return holder;
}

export async function openTab(browser, url, { viewport } = {}) {
  // The page may copy to the clipboard (the sim script), and the tests read it back.
  const context = await browser.newContext({ ...(viewport ? { viewport } : {}), permissions: ['clipboard-read', 'clipboard-write'] });
  const page = await context.newPage();
  await page.goto(url);
  await page.locator('#status[data-state="connected"]').waitFor();
  return { context, page };
}

// True when the emulator's device has the program in its Start Menu (the programs join as they are built).
export async function hasStartMenuProgram(name) {
  const root = tempRoot();
  try {
    const served = await startServing(tapvane(), ['emulator', '--device', join(root.dir, 'device'), '--port', '0']);
    served.child.kill('SIGTERM');
    await exited(served.child);
    const listing = await run('ls', [join(root.dir, 'device', 'Windows', 'Start Menu', 'Programs')]);
    return listing.stdout.split('\n').includes(`${name}.lnk`);
  } finally {
    root.remove();
  }
}

// Rewrites one line of the device's settings file with the settings tool, as the configuration program
// would store a changed setting.
export async function changeSetting(deviceRoot, field, value) {
  const file = join(deviceRoot, 'Program Files', 'Tapvane Lite', 'TapvaneLite.dat');
  const dumped = await run(tapvane(), ['settings', 'dump', file]);
  if (dumped.status !== 0) throw new Error(dumped.stderr);
  const text = dumped.stdout.replace(new RegExp(`^${field} .*$`, 'm'), `${field} ${value}`);
  const textFile = join(deviceRoot, '..', 'settings.txt');
  writeFileSync(textFile, text);
  const built = await run(tapvane(), ['settings', 'build', textFile, file]);
  if (built.status !== 0) throw new Error(built.stderr);
}

// The tests of Tapvane Lite. `withTapvaneLite(t, body)` runs `body` on a fresh device with Tapvane Lite
// started from the home screen; `ready()` tells whether this build has it in the Start Menu, and the tests
// are skipped when it has not.
export function useTapvaneLite(chromium) {
  let ready = false;
  before(async () => {
    ready = await hasStartMenuProgram('Tapvane Lite');
  });
  async function withTapvaneLite(t, body) {
    if (!ready) return t.skip(NO_TAPVANE_LITE);
    const root = tempRoot();
    try {
      const phone = await EmulatedPhone.start(chromium.browser, { root: join(root.dir, 'device') });
      try {
        await phone.startFromHome('Tapvane Lite');
        await body(phone);
      } finally {
        await phone.stop();
      }
    } finally {
      root.remove();
    }
  }
  return { withTapvaneLite, ready: () => ready };
}

export const NO_TAPVANE_LITE = 'this build has no Tapvane Lite in the Start Menu yet';

// Waits until the combo box with these items, on the sheet's page on show, shows `text` as the page last
// drew it.
export async function waitForComboText(phone, items, text) {
  await phone.waitFor(({ wanted, shown }) => {
    const visit = (windows) => {
      for (const w of windows || []) {
        if (w.class === 'COMBOBOX' && JSON.stringify(w.state?.items) === JSON.stringify(wanted)) return w;
        const found = visit(w.children);
        if (found) return found;
      }
      return null;
    };
    return visit(window.tapvaneScreen?.windows)?.state?.text === shown;
  }, { wanted: items, shown: text });
}

// Waits until the window with the focus, as the page last drew it, is of the class and shows the text: a
// control's own text where it keeps one (a combo box, an edit), else the window's.
export async function waitForFocused(phone, cls, text) {
  await phone.waitFor(({ cls, text }) => {
    const visit = (windows) => {
      for (const w of windows || []) {
        if (w.focused) return w;
        const found = visit(w.children);
        if (found) return found;
      }
      return null;
    };
    const focused = visit(window.tapvaneScreen?.windows);
    return focused?.class === cls && (focused.state?.text ?? focused.text) === text;
  }, { cls, text });
}
