#include "finance/baixas/PedeData.h"

#include "core/documentos/validacao.h"
#include "platform/ui/DataHoraEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <cmath>

QSize tamanho_medio_caractere(const QFont& fonte)
{
    const QFontMetrics m(fonte);
    const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {m.horizontalAdvance(letras) / 52, m.height()};
}

bool pede_data(QWidget* pai, const QString& titulo, const QString& prompt, QDate& data)
{
    QDialog d(pai);
    d.setObjectName(QStringLiteral("PedeData"));
    d.setWindowTitle(titulo);
    const QSize c = tamanho_medio_caractere(d.font());
    const auto w = [&](int n) { return int(std::lround(n * c.width() / 4.0)); };
    const auto h = [&](int n) { return int(std::lround(n * c.height() / 8.0)); };
    auto* rotulo = new QLabel(prompt, &d);
    rotulo->setWordWrap(true);
    rotulo->setMaximumWidth(w(164));
    rotulo->setGeometry(w(8), h(8), w(164), rotulo->heightForWidth(w(164)));
    auto* picker = new ui::DataHoraEdit(QDate::currentDate().startOfDay(), QStringLiteral("dd/MM/yyyy"), &d);
    picker->setObjectName(QStringLiteral("data"));
    // the balance is stored with this date: refused at "Ok" outside what a stored date may be,
    // since the multiple settlement asks for it after its own commit
    picker->setDateRange(documentos::data_minima(), documentos::data_maxima());
    picker->setGeometry(rotulo->x(), rotulo->y() + rotulo->height() + 5, w(164), picker->sizeHint().height());
    data = picker->date();
    auto* ok = new QPushButton(QStringLiteral("Ok"), &d);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    ok->setGeometry(w(38), picker->y() + picker->height() + 15, w(50), std::max(h(14), ok->sizeHint().height()));
    // a date typed that does not exist is refused there, never taken as another one
    QObject::connect(ok, &QPushButton::clicked, &d, [&d, picker] {
        if (picker->confere())
            d.accept();
    });
    d.setFixedSize(w(180), std::max(120, ok->y() + ok->height() + 10));
    if (ui::execDialog(d) != QDialog::Accepted) {
        data = QDate::currentDate();
        return false;
    }
    data = picker->date();
    return true;
}
