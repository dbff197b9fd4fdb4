-- Database version 50002: longer notes on client equipment.
alter table equipcli alter ANOTA type varchar(5000);
