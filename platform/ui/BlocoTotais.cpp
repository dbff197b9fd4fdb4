#include "platform/ui/BlocoTotais.h"

#include "platform/ui/MoneyEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace ui {

BlocoTotais::BlocoTotais(const QString& titulo, QWidget* parent) : QGroupBox(titulo, parent)
{
    grade_ = new QGridLayout(this);
}

MoneyEdit* BlocoTotais::adiciona(const QString& chave, const QString& rotulo, bool editavel, int casas)
{
    auto* m = new MoneyEdit(this, casas);
    m->setObjectName(chave);
    m->setReadOnly(!editavel);
    if (!editavel)
        m->setFocusPolicy(Qt::NoFocus);
    auto* l = new QLabel(rotulo, this);
    if (vertical_) {
        grade_->addWidget(l, coluna_, 0);
        grade_->addWidget(m, coluna_++, 1);
    } else {
        grade_->addWidget(l, 0, coluna_);
        grade_->addWidget(m, 1, coluna_++);
    }
    campos_[chave] = m;
    rotulos_[chave] = l;
    editaveis_[chave] = editavel;
    m->setDecimal(money::Decimal());
    if (editavel) {
        connect(m, &QLineEdit::textEdited, this, [this, chave] { emiteDigitado(chave); });
        m->installEventFilter(this);
    }
    return m;
}

void BlocoTotais::adicionaPar(const QString& chaveP, const QString& chaveV, const QString& rotulo, int casasP, int casasV)
{
    auto* l = new QLabel(rotulo, this);
    auto* caixa = new QWidget(this);
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    for (auto [chave, casas] : {std::pair{chaveP, casasP}, std::pair{chaveV, casasV}}) {
        auto* m = new MoneyEdit(caixa, casas);
        m->setObjectName(chave);
        m->setDecimal(money::Decimal());
        h->addWidget(m);
        campos_[chave] = m;
        rotulos_[chave] = l;
        editaveis_[chave] = true;
        connect(m, &QLineEdit::textEdited, this, [this, chave = chave] { emiteDigitado(chave); });
        m->installEventFilter(this);
    }
    grade_->addWidget(l, 0, coluna_);
    grade_->addWidget(caixa, 1, coluna_++);
}

int BlocoTotais::linha(const QString& chave) const
{
    const MoneyEdit* m = campo(chave);
    int r = -1, c, rs, cs;
    if (m)
        grade_->getItemPosition(grade_->indexOf(m), &r, &c, &rs, &cs);
    return r;
}

MoneyEdit* BlocoTotais::campo(const QString& chave) const
{
    auto i = campos_.find(chave);
    return i == campos_.end() ? nullptr : i->second;
}

money::Decimal BlocoTotais::valor(const QString& chave) const
{
    const MoneyEdit* m = campo(chave);
    if (!m)
        return {};
    if (recusado(chave)) {
        const auto u = ultimos_.find(chave);
        return u == ultimos_.end() ? money::Decimal() : u->second;
    }
    return m->decimal().value_or(money::Decimal());
}

bool BlocoTotais::recusado(const QString& chave) const
{
    const auto e = editaveis_.find(chave);
    const MoneyEdit* m = campo(chave);
    return m && e != editaveis_.end() && e->second && !m->valida();
}

void BlocoTotais::setValor(const QString& chave, const money::Decimal& v)
{
    MoneyEdit* m = campo(chave);
    if (!m)
        return;
    ultimos_[chave] = v;
    if (chave != digitando_ && !recusado(chave))
        m->setDecimal(v);
}

void BlocoTotais::emiteDigitado(const QString& chave)
{
    // a text the box refuses changes nothing: the document keeps that box's last figure, and a
    // figure typed in another box still reaches it
    if (recusado(chave))
        return;
    digitando_ = chave;
    Q_EMIT digitado(chave);
    digitando_.clear();
}

void BlocoTotais::setEditavel(bool sim)
{
    for (auto& [chave, m] : campos_) {
        if (!editaveis_[chave])
            continue;
        // out of editing, a text left refused gives way to the figure the document holds
        if (!sim && recusado(chave))
            m->setDecimal(ultimos_[chave]);
        m->setEnabled(sim);
    }
}

bool BlocoTotais::confere() const
{
    for (const auto& [chave, m] : campos_)
        if (recusado(chave) && m->isEnabled() && !m->isHidden())
            return m->confere();
    return true;
}

void BlocoTotais::setVisivel(const QString& chave, bool sim)
{
    if (MoneyEdit* m = campo(chave))
        m->setVisible(sim);
    if (rotulos_.count(chave))
        rotulos_[chave]->setVisible(sim);
}

bool BlocoTotais::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        for (auto& [chave, m] : campos_)
            if (m == o) {
                Q_EMIT saiu(chave);
                break;
            }
    return QGroupBox::eventFilter(o, e);
}

} // namespace ui
