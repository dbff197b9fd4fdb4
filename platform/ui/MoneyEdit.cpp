#include "platform/ui/MoneyEdit.h"

#include "platform/ui/Figura.h"

#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <limits>

namespace ui {

void alargaAte(QWidget* w, int largura)
{
    if (w->maximumWidth() < largura)
        w->setMaximumWidth(largura);
    if (w->minimumWidth() > 0 && w->minimumWidth() < largura)
        w->setMinimumWidth(largura);
}

money::Decimal maior_soma() { return money::Decimal::de_centavos(money::Centavos(std::numeric_limits<std::int64_t>::max())); }

namespace {
// A number with at most `inteiros` digits before the comma (thousands points anywhere among them)
// and `casas` after it.
class ValidadorValor : public QValidator
{
public:
    ValidadorValor(int inteiros, int casas, QObject* pai)
        : QValidator(pai), inteiros_(inteiros), forma_(QStringLiteral("^-?[0-9.]*(,[0-9]{0,%1})?$").arg(casas))
    {
    }
    State validate(QString& texto, int&) const override
    {
        if (!forma_.match(texto).hasMatch())
            return Invalid;
        const QString inteira = texto.section(u',', 0, 0);
        return std::count_if(inteira.cbegin(), inteira.cend(), [](QChar c) { return c.isDigit(); }) <= inteiros_ ? Acceptable : Invalid;
    }

private:
    int inteiros_;
    QRegularExpression forma_;
};
} // namespace

MoneyEdit::MoneyEdit(QWidget* parent, int decimais) : QLineEdit(parent), decimais_(decimais), maximas_(decimais)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    poeValidador();
}

void MoneyEdit::poeValidador()
{
    if (limite_) {
        // no more digits than the limit has: a figure typed past them never reaches a double
        const QString inteira = limite_->texto(0);
        setValidator(new ValidadorValor(int(std::count_if(inteira.cbegin(), inteira.cend(), [](QChar c) { return c.isDigit(); })),
                                        maximas_, this));
        return;
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]{0,15}(,[0-9]{0,%1})?").arg(maximas_)), this));
}

void MoneyEdit::setDecimaisMaximas(int maximo)
{
    maximas_ = std::max(maximo, decimais_);
    poeValidador();
    if (!mostrado_.isEmpty() && text() == mostrado_)
        setValue(dado_);
    updateGeometry();
}

void MoneyEdit::setPrefixo(const QString& prefixo)
{
    const std::optional<money::Decimal> v = exato();
    const bool vazio = text().isEmpty();
    prefixo_ = prefixo;
    if (v)
        setExato(*v);
    else if (vazio)
        clear();
    updateGeometry();
}

QString MoneyEdit::semPrefixo() const
{
    const QString t = text();
    return !prefixo_.isEmpty() && t.startsWith(prefixo_) ? t.mid(prefixo_.size()) : t;
}

void MoneyEdit::setLimite(const money::Decimal& limite)
{
    limite_ = limite;
    poeValidador();
    updateGeometry();
    alargaAte(this, minimumSizeHint().width());
}

QString MoneyEdit::maior() const
{
    const int casas = std::max(decimais_, maximas_);
    if (limite_)
        return prefixo_ + formata(*limite_, casas);
    return prefixo_ + QStringLiteral("9.999.999") + (casas > 0 ? u',' + QString(casas, u'9') : QString());
}

QSize dicaPara(const QLineEdit* e, int texto)
{
    // as QLineEdit measures its own hint: the text, its margins (two pixels a side) and the frame
    const QMargins m = e->textMargins() + e->contentsMargins();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QSize conteudo(texto + 4 + m.left() + m.right(), e->fontMetrics().height());
    return {e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, conteudo, e).width(), e->QLineEdit::minimumSizeHint().height()};
}

QSize MoneyEdit::minimumSizeHint() const
{
    return dicaPara(this, fontMetrics().horizontalAdvance(maior()));
}

bool MoneyEdit::event(QEvent* e)
{
    // a screen that narrows the box narrows it no further than its widest value
    if (e->type() == QEvent::Polish || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        alargaAte(this, minimumSizeHint().width());
    return QLineEdit::event(e);
}

QSize MoneyEdit::sizeHint() const
{
    const QSize h = QLineEdit::sizeHint();
    return {std::max(h.width(), minimumSizeHint().width()), h.height()};
}

QString MoneyEdit::formata(double v, int decimais)
{
    try {
        return formata(money::Decimal::de_double(v), decimais);
    } catch (const std::exception&) {
        // beyond the exact range (never written by this program): the double as it is
        return QString::number(v, 'f', decimais).replace(u'.', u',');
    }
}

QString MoneyEdit::formata(const money::Decimal& v, int decimais)
{
    QString s = v.texto(decimais);
    const bool negativo = s.startsWith(u'-');
    if (negativo)
        s.remove(0, 1);
    qsizetype virgula = s.indexOf(u',');
    if (virgula < 0)
        virgula = s.size();
    for (qsizetype i = virgula - 3; i > 0; i -= 3)
        s.insert(i, u'.');
    return negativo ? u'-' + s : s;
}

QVariant MoneyEdit::interpreta(const QString& texto)
{
    const std::optional<money::Decimal> d = money::Decimal::le(texto);
    return d ? QVariant(d->toDouble()) : QVariant();
}

QVariant MoneyEdit::value() const
{
    if (text() == mostrado_ && !mostrado_.isEmpty())
        return dado_;
    // the figure typed as it reads, the double its nearest
    if (const std::optional<money::Decimal> d = digitado())
        return d->toDouble();
    return {};
}

void MoneyEdit::setValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        dado_ = QVariant();
        exato_.reset();
        mostrado_.clear();
        clear();
        return;
    }
    dado_ = QVariant(v.toDouble());
    exato_ = money::Decimal::de_double(v.toDouble());
    int casas = decimais_;
    // the places the value has, up to the most the box takes
    while (casas < maximas_ && QString::number(v.toDouble(), 'f', casas).toDouble() != v.toDouble())
        ++casas;
    mostrado_ = prefixo_ + formata(v.toDouble(), casas);
    setText(mostrado_);
}

std::optional<money::Decimal> MoneyEdit::digitado() const
{
    // read as every other number box reads it, and at once as it shows once left: "12.3456" in a
    // box of three places is 12,346 while it is typed too
    const std::optional<money::Decimal> d = money::Decimal::le(semPrefixo());
    if (!d)
        return d;
    return d->arredondado(maximas_);
}

void MoneyEdit::setExato(const money::Decimal& v)
{
    dado_ = QVariant(v.toDouble());
    exato_ = v;
    // the places the value has, up to the most the box takes; shown as it is, not as its double
    const QString curto = v.curto();
    const qsizetype virgula = curto.indexOf(u',');
    const int casas = std::clamp(virgula < 0 ? 0 : int(curto.size() - virgula - 1), decimais_, std::max(decimais_, maximas_));
    mostrado_ = prefixo_ + formata(v, casas);
    setText(mostrado_);
}

std::optional<money::Decimal> MoneyEdit::exato() const
{
    if (text() == mostrado_ && !mostrado_.isEmpty() && exato_)
        return exato_;
    return decimal();
}

bool MoneyEdit::confere() { return figura(this, Vazio::Zero).has_value(); }

void MoneyEdit::focusOutEvent(QFocusEvent* e)
{
    if (text() != mostrado_) {
        if (const std::optional<money::Decimal> d = digitado())
            setExato(*d);
        else if (semPrefixo().trimmed().isEmpty())
            setValue(QVariant());
        // a text the box does not read stays as typed, for the typist to mend
    }
    QLineEdit::focusOutEvent(e);
}

MoneyEdit* caixa_de_soma(QWidget* pai, const QString& nome, const QString& prefixo)
{
    auto* e = new MoneyEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    e->setPrefixo(prefixo);
    e->setLimite(maior_soma());
    e->setValue(0.0);
    return e;
}

} // namespace ui
