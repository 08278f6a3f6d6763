// What both pages of the line share: the API with its token, the status line, server-made
// charts and the poll loop. Every text from the server goes in through textContent.
'use strict';

const Ravik = (() => {
    const tokenKey = 'ravik-line-token';
    const pollMs = 1000;

    class AuthError extends Error {}

    // The server answers, but its database does not: the figures are not shown.
    class UnreachableError extends Error {
        constructor(message, since) {
            super(message);
            this.since = since;
        }
    }

    function setStatus(text) {
        const line = document.getElementById('status');
        line.textContent = text;
        line.hidden = text === '';
    }

    async function request(path) {
        const headers = {};
        const token = sessionStorage.getItem(tokenKey);
        if (token)
            headers.Authorization = 'Bearer ' + token;
        let answer;
        try {
            answer = await fetch(path, {headers, cache: 'no-store'});
        } catch (e) {
            throw new Error('The line server does not answer (' + path + ').');
        }
        if (answer.status === 401)
            throw new AuthError('The line server asks for its token.');
        return answer;
    }

    // What an error answer says: its "error" (else its status), and since when the database
    // is unreachable when it is.
    async function saidBy(answer) {
        let body = null;
        try {
            body = await answer.json();
        } catch (e) {
            // no JSON: the status says it
        }
        const text = body && typeof body.error === 'string'
            ? body.error : 'HTTP ' + answer.status + ' ' + answer.statusText;
        const since = body && typeof body.unreachable_since === 'string'
            ? body.unreachable_since : '';
        return {text, since};
    }

    async function failure(answer) {
        const {text, since} = await saidBy(answer);
        return since ? new UnreachableError(text, since) : new Error(text);
    }

    async function getJson(path) {
        const answer = await request(path);
        if (!answer.ok)
            throw await failure(answer);
        return answer.json();
    }

    // A chart from the server in `img`, by a blob URL (so the token can go with the request);
    // the previous URL is revoked so that memory stays steady over hours of updates. A
    // selection without data shows the server's word in `note` instead.
    async function showChart(img, note, path) {
        const answer = await request(path);
        let url = '';
        let said = '';
        if (answer.ok)
            url = URL.createObjectURL(await answer.blob());
        else if (answer.status === 404)
            said = (await saidBy(answer)).text;
        else
            throw await failure(answer);
        if (img.dataset.blob)
            URL.revokeObjectURL(img.dataset.blob);
        img.dataset.blob = url;
        if (url)
            img.src = url;
        else
            img.removeAttribute('src');
        img.hidden = url === '';
        note.textContent = said;
        note.hidden = said === '';
    }

    let tokenWaiter = null; // resolves the poll loop's wait for a token

    function tokenArrived() {
        document.getElementById('token-form').hidden = true;
        if (tokenWaiter) {
            const resume = tokenWaiter;
            tokenWaiter = null;
            resume();
        }
    }

    // A link "http://host:port/#token=TOKEN" hands the token over, also to a page already
    // open; the fragment is removed so that it does not stay in the address bar or history.
    function takeTokenFromAddress() {
        if (!location.hash.startsWith('#token='))
            return false;
        sessionStorage.setItem(tokenKey, decodeURIComponent(location.hash.slice(7)));
        history.replaceState(null, '', location.pathname + location.search);
        return true;
    }
    takeTokenFromAddress();
    window.addEventListener('hashchange', () => {
        if (takeTokenFromAddress())
            tokenArrived();
    });

    document.getElementById('token-form').addEventListener('submit', event => {
        event.preventDefault();
        sessionStorage.setItem(tokenKey, document.getElementById('token').value.trim());
        tokenArrived();
    });

    // Resolves when a token has been given, by the form or by a link.
    function askToken() {
        document.getElementById('token-form').hidden = false;
        const input = document.getElementById('token');
        input.value = '';
        input.focus();
        return new Promise(resolve => {
            tokenWaiter = resolve;
        });
    }

    // While the database cannot be read the page shows since when in place of its figures
    // (the body's class "unreachable" hides them); they come back with the next answer.
    function setUnreachable(since) {
        document.body.classList.toggle('unreachable', since !== '');
        const notice = document.getElementById('unreachable');
        notice.textContent = since === ''
            ? '' : 'Database unreachable since ' + clockText(since).slice(0, 5);
        notice.hidden = since === '';
    }

    // How old the figures shown are: the time of the last whole update, and its age once it
    // is older than a few polls.
    let updatedAt = null;
    function showAge() {
        const age = document.getElementById('age');
        if (!updatedAt) {
            age.textContent = '-';
            return;
        }
        const seconds = Math.round((Date.now() - updatedAt.getTime()) / 1000);
        const two = n => String(n).padStart(2, '0');
        age.textContent = two(updatedAt.getHours()) + ':' + two(updatedAt.getMinutes()) + ':'
            + two(updatedAt.getSeconds()) + (seconds >= 5 ? ' (' + seconds + ' s ago)' : '');
        age.classList.toggle('old', seconds >= 5);
    }
    setInterval(showAge, pollMs);

    // Runs `update` now and about once a second after each run ends, so that runs never
    // overlap. A refused token stops the loop until a new one is given.
    function poll(update) {
        const next = async () => {
            try {
                await update();
                updatedAt = new Date();
                setStatus('');
                setUnreachable('');
            } catch (e) {
                if (e instanceof AuthError) {
                    setStatus(e.message);
                    await askToken();
                    setStatus('');
                    next();
                    return;
                }
                if (e instanceof UnreachableError) {
                    setStatus('');
                    setUnreachable(e.since);
                } else {
                    setStatus(e.message);
                }
            }
            showAge();
            setTimeout(next, pollMs);
        };
        next();
    }

    function query(parameters) {
        const search = new URLSearchParams();
        for (const [name, value] of Object.entries(parameters)) {
            if (value !== undefined && value !== null && value !== '')
                search.set(name, String(value));
        }
        const text = search.toString();
        return text ? '?' + text : '';
    }

    // The yield as `ravik-view results yield` prints it.
    function yieldText(percent) {
        return Number(percent).toFixed(2) + ' %';
    }

    // An index of capability with two decimals; "-" when it cannot be formed.
    function indexText(value) {
        return value === null || value === undefined ? '-' : Number(value).toFixed(2);
    }

    // A measured value with six significant digits, without trailing zeros.
    function valueText(value) {
        return value === null || value === undefined ? '-' : String(Number(value.toPrecision(6)));
    }

    // An element with a class and a text.
    function element(tag, className, text) {
        const made = document.createElement(tag);
        if (className)
            made.className = className;
        if (text !== undefined)
            made.textContent = text;
        return made;
    }

    // The clock time of a time text as the tables keep it ("2026-12-14T09:30:05+01:00").
    function clockText(iso) {
        return iso.slice(11, 19);
    }

    // A time as the station stored it: only the clock time on `today`, else the date and
    // the time.
    function timeText(iso, today) {
        if (!iso)
            return '-';
        const date = iso.slice(0, 10);
        const clock = clockText(iso);
        return date === today ? clock : date + ' ' + clock.slice(0, 5);
    }

    return {
        getJson, showChart, poll, query, yieldText, indexText, valueText, element, timeText,
        setStatus,
    };
})();
