// What both pages of the line share: the API with its token, the status line, server-made
// charts and the poll loop. Every text from the server goes in through textContent.
'use strict';

const Ravik = (() => {
    const tokenKey = 'ravik-line-token';
    const pollMs = 1000;

    class AuthError extends Error {}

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

    // The text of an error answer: its "error", else its status.
    async function errorText(answer) {
        try {
            const body = await answer.json();
            if (body && typeof body.error === 'string')
                return body.error;
        } catch (e) {
            // no JSON: the status says it
        }
        return 'HTTP ' + answer.status + ' ' + answer.statusText;
    }

    async function getJson(path) {
        const answer = await request(path);
        if (!answer.ok)
            throw new Error(await errorText(answer));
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
            said = await errorText(answer);
        else
            throw new Error(await errorText(answer));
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

    // Runs `update` now and about once a second after each run ends, so that runs never
    // overlap. A refused token stops the loop until a new one is given.
    function poll(update) {
        const next = async () => {
            try {
                await update();
                setStatus('');
            } catch (e) {
                if (e instanceof AuthError) {
                    setStatus(e.message);
                    await askToken();
                    setStatus('');
                    next();
                    return;
                }
                setStatus(e.message);
            }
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

    // The first-pass yield as `ravik-view results yield` prints it.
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

    // A time as the station stored it ("2026-12-14T09:30:05+01:00"): only the clock time on
    // `today`, else the date and the time.
    function timeText(iso, today) {
        if (!iso)
            return '-';
        const date = iso.slice(0, 10);
        const clock = iso.slice(11, 19);
        return date === today ? clock : date + ' ' + clock.slice(0, 5);
    }

    return {
        getJson, showChart, poll, query, yieldText, indexText, valueText, element, timeText,
        setStatus,
    };
})();
