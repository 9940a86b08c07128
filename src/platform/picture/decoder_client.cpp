#include "platform/picture/decoder_client.h"

#include "decoder_protocol/decode_budget.h"
#include "decoder_protocol/descriptor_passing.h"
#include "decoder_protocol/sealed_memfd.h"
#include "platform/picture/decoder_process.h"
#include "platform/picture/display_profile.h"
#include "platform/picture/picture_cache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

constexpr QByteArrayView kAnsweredNothingAsked = "it answered nothing asked";

// How the log names a picture: its file, as find -inum finds it.
QByteArray pictureName(const struct stat& st)
{
    return "the file of inode " + QByteArray::number(quint64(st.st_ino)) + " on device " +
           QByteArray::number(major(st.st_dev)) + ":" + QByteArray::number(minor(st.st_dev));
}

class Client {
public:
    std::optional<QImage> before(const struct stat& st, const QSize& target)
    {
        const std::optional<FileIdentity> key = identityOf(st, target, CurrentDisplayProfile().key);
        return key ? cache_.find(*key) : std::nullopt;
    }

    bool underwayAhead(const struct stat& st, const QSize& target) const
    {
        const std::optional<FileIdentity> key = identityOf(st, target, CurrentDisplayProfile().key);
        return key && pendingFor(*key) != 0;
    }

    std::optional<QImage> shown(int fd, const struct stat& st, const QSize& target, const QByteArray& hint)
    {
        const std::optional<FileIdentity> key = identityOf(st, target, CurrentDisplayProfile().key);
        if (key) {
            if (std::optional<QImage> known = cache_.find(*key)) return known->isNull() ? std::nullopt : known;
        }
        uint32_t wanted = key ? pendingFor(*key) : 0;  // read-ahead may be decoding it already
        // A process that ends before it answers may have died of something else
        // (it was killed, or died between two pictures): one more try in a new one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (wanted == 0) wanted = send(fd, st, target, hint, Priority::Shown);
            if (wanted == 0) {
                fail("it could not be sent the request");
                continue;
            }
            bool ended = false;
            std::optional<QImage> picture = waitFor(wanted, key, attempt == 1, &ended);
            if (!ended || attempt == 1) return picture;
            wanted = 0;
        }
        return std::nullopt;
    }

    bool wantedAhead(const struct stat& st, const QSize& target)
    {
        const std::optional<FileIdentity> key = identityOf(st, target, CurrentDisplayProfile().key);
        return key && !cache_.find(*key) && pendingFor(*key) == 0;
    }

    void ahead(int fd, const struct stat& st, const QSize& target, const QByteArray& hint)
    {
        const std::optional<FileIdentity> key = identityOf(st, target, CurrentDisplayProfile().key);
        if (!key || cache_.find(*key) || pendingFor(*key) != 0) return;
        const uint32_t id = send(fd, st, target, hint, Priority::ReadAhead);
        if (id == 0) {
            fail("it could not be sent the request");
            return;
        }
        // The process decodes read-ahead one picture after another.
        QDeadlineTimer due(kDecodeTimeBudgetMs);
        if (!ahead_.empty()) due = std::max(due, std::prev(ahead_.end())->second.due) + kDecodeTimeBudgetMs;
        ahead_[id] = {*key, due};
        watchDeadline();
    }

private:
    struct Pending {
        FileIdentity key;
        QDeadlineTimer due;
        int extendedMs = 0;  // beyond the base budget, for the size the picture declared
    };

    uint32_t pendingFor(const FileIdentity& key) const
    {
        for (const auto& [id, pending] : ahead_)
            if (pending.key == key) return id;
        return 0;
    }

    // The request's id; 0 when it could not be sent.
    uint32_t send(int fd, const struct stat& st, const QSize& target, const QByteArray& hint, Priority priority)
    {
        if (!process_.running()) profileSent_.reset();
        if (!process_.start()) return 0;
        listen();
        const DisplayProfile& profile = CurrentDisplayProfile();
        if (profileSent_ != profile.key && !sendProfile(profile)) return 0;
        Request request;
        request.displayProfile = profile.key;
        request.id = ++lastId_;
        request.priority = priority;
        if (target.isValid()) {
            request.targetWidth = target.width();
            request.targetHeight = target.height();
        }
        std::memcpy(request.formatHint, hint.constData(), std::min(size_t(hint.size()), sizeof request.formatHint - 1));
        return process_.send(request, fd, pictureName(st)) ? request.id : 0;
    }

    // The profile the requests after it name, in a sealed memfd (none for sRGB).
    bool sendProfile(const DisplayProfile& profile)
    {
        ProfileMessage message;
        message.key = profile.key;
        const int fd = profile.icc.isEmpty() ? -1 : sealedCopy("profile", profile.icc.constData(), profile.icc.size());
        if (!profile.icc.isEmpty() && fd < 0) return false;
        const bool sent = sendMessage(process_.socket(), &message, sizeof message, {fd});
        if (fd >= 0) ::close(fd);
        if (sent) profileSent_ = profile.key;
        return sent;
    }

    // lastTry: a process that ends now is the file's doing, not chance.
    std::optional<QImage> waitFor(uint32_t wanted, const std::optional<FileIdentity>& key, bool lastTry, bool* ended)
    {
        QElapsedTimer begun;
        begun.start();
        QDeadlineTimer deadline(kDecodeTimeBudgetMs);
        if (notifier_) notifier_->setEnabled(false);  // the replies are read here meanwhile
        for (;;) {
            waiting_ = true;
            const ReplyOutcome outcome = process_.receive(deadline, true, ended);
            waiting_ = false;
            if (outcome.kind == ReplyOutcome::Declared && outcome.id == wanted) {
                // Counted from the start, so telling again buys no more time.
                deadline = QDeadlineTimer(std::max<qint64>(0, decodeTimeBudgetMs(outcome.declaredPixels) - begun.elapsed()));
                continue;
            }
            if (outcome.kind != ReplyOutcome::Malformed && outcome.id == wanted) {
                ahead_.erase(wanted);
                if (notifier_) notifier_->setEnabled(true);
                watchWhenIdle();
                const QImage picture = outcome.kind == ReplyOutcome::Picture ? outcome.image : QImage();
                if (key && outcome.kind != ReplyOutcome::Dropped) cache_.insert(*key, picture);
                return picture.isNull() ? std::nullopt : std::optional<QImage>(picture);
            }
            if (outcome.kind == ReplyOutcome::Malformed || !settle(outcome)) {
                // Crashed, hung, overran or lied: the same file would do it again.
                if (key && (lastTry || !*ended)) cache_.insert(*key, QImage());
                fail(outcome.kind == ReplyOutcome::Malformed ? process_.fault() : kAnsweredNothingAsked);
                return std::nullopt;
            }
        }
    }

    // Files a read-ahead reply; false when it answers nothing asked for.
    bool settle(const ReplyOutcome& outcome)
    {
        const auto pending = ahead_.find(outcome.id);
        if (pending == ahead_.end()) return false;
        if (outcome.kind == ReplyOutcome::Declared) {
            extend(pending, outcome.declaredPixels);
            return true;
        }
        if (outcome.kind != ReplyOutcome::Dropped)
            cache_.insert(pending->second.key, outcome.kind == ReplyOutcome::Picture ? outcome.image : QImage());
        ahead_.erase(pending);
        return true;
    }

    // A read-ahead picture declared large gets its larger budget, and every
    // picture queued behind it waits that much longer.
    void extend(std::map<uint32_t, Pending>::iterator from, qint64 pixels)
    {
        const int more = decodeTimeBudgetMs(pixels) - kDecodeTimeBudgetMs - from->second.extendedMs;
        if (more <= 0) return;
        from->second.extendedMs += more;
        for (auto it = from; it != ahead_.end(); ++it) it->second.due += more;
        watchDeadline();
    }

    // Reads read-ahead replies as they come while the window is idle.
    void listen()
    {
        if (notifier_ && int(notifier_->socket()) == process_.socket()) return;
        delete notifier_;
        notifier_ = new QSocketNotifier(process_.socket(), QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { drain(); });
    }

    void drain()
    {
        const ReplyOutcome outcome = process_.receive(QDeadlineTimer(0), false);
        if (outcome.kind == ReplyOutcome::Malformed || !settle(outcome)) {
            fail(outcome.kind == ReplyOutcome::Malformed ? process_.fault() : kAnsweredNothingAsked);
            return;
        }
        watchWhenIdle();
    }

    // Once everything asked is answered, the process must keep still.
    void watchWhenIdle()
    {
        if (waiting_ || !ahead_.empty()) return;
        process_.idle([this](const QByteArray& why) { fail(why); });
    }

    // A read-ahead decode past its time is a hang: the process is killed and
    // that file is remembered as not a picture.
    void watchDeadline()
    {
        if (!timer_) {
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setSingleShot(true);
            QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
                // Not while a shown picture is awaited: killing the process would lose it.
                for (const auto& [id, pending] : ahead_) {
                    if (waiting_) break;
                    if (pending.due.hasExpired()) {
                        cache_.insert(pending.key, QImage());
                        fail("it gave no answer within the time budget");
                        return;
                    }
                }
                watchDeadline();
            });
        }
        if (ahead_.empty()) return;
        QDeadlineTimer earliest = ahead_.begin()->second.due;
        for (const auto& [id, pending] : ahead_) earliest = std::min(earliest, pending.due);
        timer_->start(int(std::max<qint64>(0, earliest.remainingTime())) + 1);
    }

    // why: what the log says of it.
    void fail(QByteArrayView why)
    {
        process_.stop(why);
        ahead_.clear();
        delete notifier_;
        if (timer_) timer_->stop();
    }

    DecoderProcess process_;
    PictureCache cache_;
    std::map<uint32_t, Pending> ahead_;
    uint32_t lastId_ = 0;
    std::optional<uint64_t> profileSent_;  // the key the running process last got
    bool waiting_ = false;  // for a shown picture, inside waitFor
    // Owned by the application, so they go before it does.
    QPointer<QSocketNotifier> notifier_;
    QPointer<QTimer> timer_;
};

Client& client()
{
    static Client instance;
    return instance;
}

}  // namespace

std::optional<QImage> decodedBefore(const struct stat& file, const QSize& target)
{
    return client().before(file, target);
}

bool decodingAhead(const struct stat& file, const QSize& target) { return client().underwayAhead(file, target); }

std::optional<QImage> decodeShown(int fd, const struct stat& file, const QSize& target, const QByteArray& formatHint)
{
    return client().shown(fd, file, target, formatHint);
}

bool wantedAhead(const struct stat& file, const QSize& target) { return client().wantedAhead(file, target); }

void decodeAhead(int fd, const struct stat& file, const QSize& target, const QByteArray& formatHint)
{
    client().ahead(fd, file, target, formatHint);
}

}  // namespace qm::decoder
