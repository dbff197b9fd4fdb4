#include "core/personalizar/personalizar.h"

#include "core/configuracoes/configuracoes.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

const Preset& preset(Negocio n)
{
    static const Preset p[] = {
        {2, 0, 0, 0, 0, 2, 2, false}, // Varejo no Geral
        {1, 1, 1, 2, 2, 1, 1, false}, // Assistência Técnica
        {1, 1, 1, 2, 2, 2, 2, true},  // Oficina Automotiva
        {1, 1, 1, 1, 2, 1, 1, false}, // Informática
        {1, 2, 2, 2, 1, 2, 2, false}, // Indústrias no Geral
        {1, 1, 1, 1, 1, 1, 1, false}, // Sistema Completo
    };
    return p[int(n)];
}

void aplica_negocio(db::Database& db, Negocio n, const QVariant& idnivel, int empresa)
{
    const Preset& p = preset(n);
    db::emUnidade(db, [&] {
        if (idnivel.isValid() && !idnivel.isNull()) {
            db::Record perfil(db, QStringLiteral("NIVELACESSO"), QStringLiteral("IDNIVEL"));
            if (perfil.load(idnivel)) {
                const std::pair<const char*, int> colunas[] = {
                    {"ABA_OS", p.ABA_OS}, {"OS_OS", p.OS_OS}, {"OS_OS_WEB", p.OS_OS_WEB}, {"OS_RECA", p.OS_RECA}, {"OS_PRODUCAO", p.OS_PRODUCAO}};
                for (const auto& [c, v] : colunas)
                    if (v)
                        perfil.setValue(QString::fromLatin1(c), v);
                perfil.post();
            }
        }
        db::Record cfg = configuracoes::linha_config(db, empresa);
        const QVariant nulo;
        cfg.setValue(QStringLiteral("OS_NOMDESC"), p.oficina ? QVariant(QStringLiteral("Veículo")) : nulo);
        cfg.setValue(QStringLiteral("OS_NOMSERIE"), p.oficina ? QVariant(QStringLiteral("Placa")) : nulo);
        cfg.setValue(QStringLiteral("OS_CAMPOS"), p.oficina ? QStringLiteral("S") : QStringLiteral("N"));
        cfg.setValue(QStringLiteral("OS_CAMPO1"), p.oficina ? QVariant(QStringLiteral("Cor")) : nulo);
        cfg.setValue(QStringLiteral("OS_CAMPO2"), p.oficina ? QVariant(QStringLiteral("Km Atual")) : nulo);
        for (int i = 3; i <= 6; ++i)
            cfg.setValue(QStringLiteral("OS_CAMPO%1").arg(i), nulo);
        cfg.setValue(QStringLiteral("EMPRESA"), empresa);
        cfg.post();
        db::Record cli = configuracoes::linha_configcli(db, empresa);
        cli.setValue(QStringLiteral("VISIVELCONTRATO"), p.VISIVELCONTRATO);
        cli.setValue(QStringLiteral("VISIVELEQUIP"), p.VISIVELEQUIP);
        cli.setValue(QStringLiteral("EMPRESA"), empresa);
        cli.post();
    });
}
