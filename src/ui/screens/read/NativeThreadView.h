#pragma once

#include "FdaStatus.h"
#include "MomentDeckModel.h"
#include "ReadClient.h"
#include "ReadOnboarding.h"
#include "ReceiptsSheet.h"
#include "ScreenClock.h"
#include "ShareMenu.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>
#include <memory>
#include <optional>

// The Read screen: a deck of moment cards the service compiles, one card active at a time, and
// the actions that answer the active card. The main window creates a fresh instance each time
// the Read tab is selected and destroys it when another tab is, so every completion and delayed
// task checks that the screen still exists. QML only binds to it and calls its actions.
class NativeThreadView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main window creates the Read screen's view-model.")

    Q_PROPERTY(MomentDeckModel* deck READ deck CONSTANT)
    Q_PROPERTY(ReceiptsSheet* sheet READ sheet CONSTANT)
    Q_PROPERTY(ReadOnboarding* onboarding READ onboarding CONSTANT)
    Q_PROPERTY(ShareMenu* share READ share CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY deckChanged)
    Q_PROPERTY(int index READ index NOTIFY deckChanged)
    Q_PROPERTY(bool hasActive READ hasActive NOTIFY deckChanged)
    Q_PROPERTY(QString activeLabel READ activeLabel NOTIFY deckChanged)
    Q_PROPERTY(bool multipleCards READ multipleCards NOTIFY deckChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY deckChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY deckChanged)
    Q_PROPERTY(BottomBar bottomBar READ bottomBar NOTIFY deckChanged)

    Q_PROPERTY(Content content READ content NOTIFY loadChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY loadChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadChanged)
    Q_PROPERTY(QString threadStatus READ threadStatus NOTIFY loadChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY loadChanged)

    Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY composeChanged)
    Q_PROPERTY(QString replyStatus READ replyStatus NOTIFY composeChanged)
    Q_PROPERTY(bool replyStatusIsError READ replyStatusIsError NOTIFY composeChanged)
    Q_PROPERTY(QString replyPlaceholder READ replyPlaceholder NOTIFY composeChanged)
    Q_PROPERTY(bool canEditReply READ canEditReply NOTIFY composeChanged)
    Q_PROPERTY(bool canSendReply READ canSendReply NOTIFY composeChanged)
    Q_PROPERTY(bool replying READ replying NOTIFY composeChanged)

    Q_PROPERTY(QString readCheckHeader READ readCheckHeader NOTIFY readCheckChanged)
    Q_PROPERTY(bool readCheckHeaderIsError READ readCheckHeaderIsError NOTIFY readCheckChanged)
    Q_PROPERTY(bool voting READ voting NOTIFY readCheckChanged)
    Q_PROPERTY(bool correcting READ correcting NOTIFY readCheckChanged)
    Q_PROPERTY(
        QString correctionText READ correctionText WRITE setCorrectionText NOTIFY readCheckChanged)

    Q_PROPERTY(QString commitHeader READ commitHeader NOTIFY commitChanged)
    Q_PROPERTY(QString commitStatus READ commitStatus NOTIFY commitChanged)
    Q_PROPERTY(QString commitText READ commitText WRITE setCommitText NOTIFY commitChanged)
    Q_PROPERTY(bool committing READ committing NOTIFY commitChanged)
    Q_PROPERTY(bool canSendCommit READ canSendCommit NOTIFY commitChanged)

    Q_PROPERTY(bool draftingCompass READ draftingCompass NOTIFY compassChanged)
    Q_PROPERTY(QString draftLabel READ draftLabel NOTIFY compassChanged)

public:
    // What the content area shows.
    enum class Content {
        Loading, // the first load is in flight and there is nothing to show yet
        Empty,   // no cards: the empty state with its message and buttons
        Card,    // the active card
        Blank,   // cards, but the index points at none of them
    };
    Q_ENUM(Content)

    // What the bottom bar holds for the active card.
    enum class BottomBar { Compose, ReadCheck, Commitment, NoBar };
    Q_ENUM(BottomBar)

    static constexpr int maxCompilePolls = 12;

    // Polls and clean-ups are scheduled on `clock`, which must outlive the screen. `diskAccess`
    // reads the persisted disk-access status; it is read again whenever the empty state's
    // message is asked for. The share menu saves through `shareDialogs`, the desktop's by default.
    NativeThreadView(std::shared_ptr<ReadClient> client, ScreenClock& clock,
                     std::function<FdaStatus()> diskAccess,
                     std::shared_ptr<ShareDialogs> shareDialogs = {}, QObject* parent = nullptr);

    // The screen appeared: asks for onboarding, loads the deck and, once per screen, sends a user
    // whose disk access is denied to the Connect sheet.
    Q_INVOKABLE void start();

    // Starts one request for the deck. A load that is not a poll supersedes every earlier one.
    void loadMoments(bool refresh, const std::optional<QString>& preserveMomentId, bool isPoll);

    // The "↻" button: a refresh that keeps the active card. Ignored while one is in flight.
    Q_INVOKABLE void refresh();
    // The empty state's "Load Thread". Ignored while a load is in flight.
    Q_INVOKABLE void loadThread();
    // The empty state's "Connect".
    Q_INVOKABLE void openConnect();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // Left and right arrows move through the deck; true when the key was one of them. Not while
    // the sheet or the onboarding card lies over the deck.
    Q_INVOKABLE bool handleKey(int key);

    // A weave card's "See proof" and "Share", by the card's position in the deck.
    Q_INVOKABLE void openSheet(int position);
    Q_INVOKABLE void openShareMenu(int position);

    // The compose bar's "↑".
    Q_INVOKABLE void sendReply();
    // "confirm" or "correct" (with the active card's correction).
    Q_INVOKABLE void submitReadCheck(const QString& verdict);
    // "not quite": the active card asks what the read missed.
    Q_INVOKABLE void startCorrecting();
    Q_INVOKABLE void submitCommitment();
    // The anchor card's "let orlune draft one".
    Q_INVOKABLE void draftCompass();

    MomentDeckModel* deck() { return &deck_; }
    ReceiptsSheet* sheet() { return &sheet_; }
    ReadOnboarding* onboarding() { return &onboarding_; }
    ShareMenu* share() { return &share_; }
    const QList<ThreadMoment>& moments() const { return deck_.moments(); }
    int count() const { return int(moments().size()); }
    int index() const { return index_; }
    const ThreadMoment* active() const;
    bool hasActive() const { return active() != nullptr; }
    QString activeLabel() const;
    bool multipleCards() const { return count() >= 2; }
    bool canGoPrevious() const { return multipleCards() && index_ > 0; }
    bool canGoNext() const { return multipleCards() && index_ < count() - 1; }
    BottomBar bottomBar() const;

    Content content() const;
    bool loading() const { return loading_; }
    bool refreshing() const { return refreshing_; }
    QString errorMessage() const { return errorMessage_; }
    QString threadStatus() const { return threadStatus_; }
    QString emptyMessage() const;
    quint64 loadGeneration() const { return loadGeneration_; }
    int compilePolls() const { return compilePolls_; }
    bool didNudgeConnect() const { return didNudgeConnect_; }

    // The drafts belong to the card they were typed on; these read and write the active card's.
    QString replyText() const;
    void setReplyText(const QString& text);
    QString replyStatus() const { return replyStatus_; }
    bool replyStatusIsError() const { return replyStatus_ != sentStatus(); }
    QString replyPlaceholder() const;
    bool canEditReply() const;
    bool canSendReply() const;
    bool replying() const { return replying_; }

    QString readCheckHeader() const;
    bool readCheckHeaderIsError() const { return !voteStatus_.isEmpty(); }
    QString voteStatus() const { return voteStatus_; }
    bool voting() const { return voting_; }
    bool correcting() const;
    QString correctionText() const;
    void setCorrectionText(const QString& text);

    QString commitHeader() const;
    QString commitStatus() const { return commitStatus_; }
    QString commitText() const;
    void setCommitText(const QString& text);
    bool committing() const { return committing_; }
    bool canSendCommit() const;

    bool draftingCompass() const { return draftingCompass_; }
    QString draftLabel() const;

    static QString sentStatus();

    // The colour of a statistics row's tone (MomentCard::Tone).
    Q_INVOKABLE QColor toneColor(int tone) const;

signals:
    void deckChanged();
    void loadChanged();
    void composeChanged();
    void readCheckChanged();
    void commitChanged();
    void compassChanged();

private:
    void reload(bool keepActive);
    void deckAnswered(const Result<ReadClient::Deck, APIError>& result, quint64 generation,
                      const std::optional<QString>& preserveMomentId, bool refresh, bool isPoll);
    void schedulePoll(quint64 generation, const std::optional<QString>& preserveMomentId);
    void scheduleStatusClear();
    // Replaces the deck with an action's answer, keeping `momentId` active when it is there.
    void actionAnswered(const QList<ThreadMoment>& moments, const QString& momentId);
    void setDeck(const QList<ThreadMoment>& moments, int index);
    void setIndex(int index);
    void emitAll();
    // The active card's text in one of the fields, and filing a new one (false when there is no
    // card or nothing changed).
    QString draft(const QHash<QString, QString>& drafts) const;
    bool storeDraft(QHash<QString, QString>& drafts, const QString& text);

    std::shared_ptr<ReadClient> client_;
    ScreenClock& clock_;
    std::function<FdaStatus()> diskAccess_;

    MomentDeckModel deck_;
    int index_ = 0;
    bool loading_ = true;
    bool refreshing_ = false;
    QString errorMessage_;
    QString threadStatus_;
    quint64 loadGeneration_ = 0;
    int compilePolls_ = 0;
    bool didNudgeConnect_ = false;

    // Drafts and the correcting mode, by moment id.
    QHash<QString, QString> replyDrafts_;
    QHash<QString, QString> correctionDrafts_;
    QHash<QString, QString> commitDrafts_;
    QSet<QString> correcting_;

    QString replyStatus_;
    bool replying_ = false;
    QString voteStatus_;
    bool voting_ = false;
    QString commitStatus_;
    bool committing_ = false;
    bool draftingCompass_ = false;

    ReceiptsSheet sheet_;
    ReadOnboarding onboarding_;
    ShareMenu share_;
};
