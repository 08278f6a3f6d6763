#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the modal window that the next exec() opens: `act` runs inside its modal loop.
// Should `act` leave the window open (a failed check returns early), the window is closed
// so the test ends instead of hanging.
inline void whenModal(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        act(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
}

// Acts on the next modal window other than `opener` that opens from now on: `act` runs inside
// its modal loop. Unlike whenModal() it waits for the window, so it suits windows that a
// modal `opener` opens, or that open only after more work.
inline void onNextModal(std::function<void(QWidget *)> act, const QWidget *opener = nullptr)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, opener] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == opener)
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(0);
}

// The control `name` of `window`, of type T; null when there is none.
template<typename T>
T *control(const QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}
