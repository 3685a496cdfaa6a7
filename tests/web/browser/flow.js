// An employee reads his month and files a leave request; his supervisor approves
// it. Run by the browser test with one argument, a JSON object:
//   base        the service's address, e.g. "http://127.0.0.1:41234/"
//   employee    { holder, pin }        supervisor  { holder, pin }
//   month       "YYYY-MM" to read      punch       a punch time that month shows
//   leave       { code, from, fromTime, to, toTime, unit, reason }
// Prints one line per step; exits 1 with the reason at the first step that fails.
'use strict';
const { openBrowser, openPage, expectPath, login, logout, submit, fillForm, run } =
  require('./pages');

const o = JSON.parse(process.argv[2]);
const step = (text) => console.log(`step: ${text}`);

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function readMonth(page) {
  await page.goto(new URL(`month?m=${o.month}`, o.base).href);
  const table = page.locator('table#month');
  const days = new Date(Number(o.month.slice(0, 4)), Number(o.month.slice(5, 7)), 0).getDate();
  check(await table.locator('tbody tr').count() >= days,
        `the month shows ${await table.locator('tbody tr').count()} rows, not ${days}; ` +
        `the page reads: ${(await page.locator('body').innerText()).slice(0, 400)}`);
  const text = await table.innerText();
  check(text.includes(o.punch), `the month does not show the punch at ${o.punch}`);
  // The neighbouring months are one click away, and back.
  await submit(page, page.locator('a#next'));
  check(!page.url().includes(`m=${o.month}`), `a#next stays on ${page.url()}`);
  await submit(page, page.locator('a#prev'));
  check(page.url().includes(`m=${o.month}`), `a#prev after a#next leads to ${page.url()}`);
  step(`${o.employee.holder} read ${o.month} (${days} days, the punch at ${o.punch})`);
}

async function requestLeave(page) {
  await page.goto(new URL('requests', o.base).href);
  const form = page.locator('form#leave-request');
  await fillForm(form, o.leave);
  await submit(page, form.locator('button[type=submit]'));
  const error = await page.locator('p.error').allTextContents();
  check(error.length === 0, `the leave request was refused: ${error.join(' ')}`);
  check(await page.locator('p.done').count() > 0, 'the leave request shows no confirmation');
  const mine = await page.locator('table#my-requests').innerText();
  check(mine.includes(o.leave.from), `My requests does not list the leave of ${o.leave.from}`);
  step(`${o.employee.holder} requested ${o.leave.code} on ${o.leave.from}`);
}

async function approve(page) {
  await page.goto(new URL('approve', o.base).href);
  const row = page.locator('table#pending tr', { hasText: o.employee.holder })
    .filter({ hasText: o.leave.from });
  check(await row.count() > 0,
        `the supervisor's list does not show the request of ${o.employee.holder}`);
  const first = row.first();
  await first.locator('[name=reason]').fill('Approved in the browser test');
  await submit(page, first.locator('button[name=decision][value=approve]'));
  const error = await page.locator('p.error').allTextContents();
  check(error.length === 0, `approving was refused: ${error.join(' ')}`);
  await expectPath(page, '/approve', 'after approving');
  const left = page.locator('table#pending tr', { hasText: o.employee.holder })
    .filter({ hasText: o.leave.from });
  check(await left.count() === 0, 'the approved request is still listed as pending');
  step(`${o.supervisor.holder} approved it`);
}

run(async () => {
  const browser = await openBrowser();
  try {
    const page = await openPage(browser, { width: 390, height: 844 });
    await login(page, o.base, o.employee.holder, o.employee.pin);
    step(`${o.employee.holder} logged in`);
    await readMonth(page);
    await requestLeave(page);
    // Logging out ends the session on the server: its cookie, put back into the
    // browser, opens no page.
    const cookies = await page.context().cookies();
    await logout(page);
    await page.context().addCookies(cookies);
    await page.goto(new URL('requests', o.base).href);
    await expectPath(page, '/login', 'the session cookie after logging out');
    step(`${o.employee.holder} logged out`);

    await login(page, o.base, o.supervisor.holder, o.supervisor.pin);
    step(`${o.supervisor.holder} logged in`);
    await approve(page);
    await logout(page);
    check(page.problems.length === 0, `the pages reported: ${page.problems.join('; ')}`);
    step('done');
  } finally {
    await browser.close();
  }
});
